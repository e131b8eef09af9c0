// Offscreen framebuffers for screenshots and render tests, and the PNG writer.
#include "render/Renderer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstring>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

namespace render {

Framebuffer::~Framebuffer() {
    Destroy();
}

// Zeroing the names makes a second call a no-op, so Create and the destructor can both call it.
// While a name is nonzero, the GL context that made it must be current here. The stored size is
// left as it was.
void Framebuffer::Destroy() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (color_) glDeleteRenderbuffers(1, &color_);
    if (stencil_) glDeleteRenderbuffers(1, &stencil_);
    fbo_ = color_ = stencil_ = 0;
}

// On success the new framebuffer stays bound. On failure framebuffer 0 is bound and the objects
// are gone, but the requested size is kept.
bool Framebuffer::Create(int width, int height, std::string* error) {
    Destroy();
    width_ = width;
    height_ = height;
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glGenRenderbuffers(1, &color_);
    glBindRenderbuffer(GL_RENDERBUFFER, color_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA4, width, height);
    // GLES2 renderbuffers only promise RGBA4; an 8-bit colour buffer comes through
    // the OES_rgb8_rgba8 extension, which every driver we meet has.
    const char* ext = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    bool rgba8 = ext && std::strstr(ext, "GL_OES_rgb8_rgba8");
    // Replaces the RGBA4 storage allocated above for the same renderbuffer.
    if (rgba8) glRenderbufferStorage(GL_RENDERBUFFER, 0x8058 /* GL_RGBA8_OES */, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    glGenRenderbuffers(1, &stencil_);
    glBindRenderbuffer(GL_RENDERBUFFER, stencil_);
    bool packed = ext && std::strstr(ext, "GL_OES_packed_depth_stencil");
    // One packed renderbuffer serves both attachment points, so Destroy has a single name to
    // delete. Without the extension there is a stencil buffer and no depth.
    if (packed) {
        glRenderbufferStorage(GL_RENDERBUFFER, 0x88F0 /* GL_DEPTH24_STENCIL8_OES */, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, stencil_);
    } else {
        glRenderbufferStorage(GL_RENDERBUFFER, GL_STENCIL_INDEX8, width, height);
    }
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, stencil_);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        if (error)
            *error = "offscreen framebuffer incomplete (status " + std::to_string(status) + ")";
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        Destroy();
        return false;
    }
    return true;
}

// After Destroy or a failed Create the name is 0, so this binds framebuffer 0. The viewport is not
// touched.
void Framebuffer::Bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
}
void Framebuffer::BindScreen() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Reads whichever framebuffer is bound, from its bottom-left corner. A zero or negative side gives
// an empty vector without any GL call.
std::vector<std::uint8_t> ReadBoundPixels(int width, int height) {
    std::vector<std::uint8_t> px(static_cast<size_t>(std::max(width, 0)) *
                                 static_cast<size_t>(std::max(height, 0)) * 4);
    if (px.empty()) return px;
    // Rows must be tightly packed to fit px: at an alignment of 8, a 3-pixel row of 12 bytes would
    // take 16.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    // GL reads bottom-up; callers want the top row first.
    size_t row = static_cast<size_t>(width) * 4;
    std::vector<std::uint8_t> tmp(row);
    // With height 5, rows 0 and 4 swap, then 1 and 3; row 2 stays.
    for (int y = 0; y < height / 2; ++y) {
        std::uint8_t* a = px.data() + static_cast<size_t>(y) * row;
        std::uint8_t* b = px.data() + static_cast<size_t>(height - 1 - y) * row;
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
    return px;
}

// Leaves this framebuffer bound, although the method is const.
std::vector<std::uint8_t> Framebuffer::ReadPixels() const {
    Bind();
    return ReadBoundPixels(width_, height_);
}

// Expects tightly packed rows, top row first, as ReadBoundPixels returns them. Surplus bytes are
// ignored.
bool WritePng(const std::string& path, int width, int height,
              const std::vector<std::uint8_t>& rgba) {
    if (width <= 0 || height <= 0 ||
        rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
        return false;
    return stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}

} // namespace render
