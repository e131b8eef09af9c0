// Pictures whose files come later: a pending picture has its size at once, is asked
// for once when wanted, and gets its pixels when its file arrives.
#include "engine/Picture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

using namespace engine;

namespace {

class FakeSource : public DeferredPictureSource {
public:
    std::map<std::string, std::pair<int, int>> later;
    std::vector<std::string> wanted;
    bool DeferredSize(const std::string& path, int& w, int& h) override {
        auto it = later.find(path);
        if (it == later.end()) return false;
        w = it->second.first;
        h = it->second.second;
        return true;
    }
    void Want(const std::string& path) override { wanted.push_back(path); }
};

struct SourceScope {
    explicit SourceScope(DeferredPictureSource* s) { SetDeferredPictureSource(s); }
    ~SourceScope() { SetDeferredPictureSource(nullptr); }
};

// One folder of its own for the whole test program, removed at exit.
const std::filesystem::path& Folder() {
    static struct Dir {
        std::filesystem::path path;
        Dir() {
            char tmpl[] = "/tmp/geoquiz-deferred-XXXXXX";
            path = mkdtemp(tmpl);
        }
        ~Dir() { std::filesystem::remove_all(path); }
    } dir;
    return dir.path;
}

std::string WritePng(const std::string& name, int w, int h, std::uint8_t alpha) {
    std::string path = (Folder() / name).string();
    std::vector<std::uint8_t> px(static_cast<size_t>(w * h * 4), 200);
    for (size_t i = 3; i < px.size(); i += 4)
        px[i] = alpha;
    EXPECT_TRUE(stbi_write_png(path.c_str(), w, h, 4, px.data(), w * 4));
    return path;
}

} // namespace

TEST(DeferredPictures, PendingUntilTheFileArrives) {
    FakeSource source;
    SourceScope scope(&source);
    const std::string path = WritePng("flag.png", 6, 4, 0); // a transparent picture
    source.later[path] = {6, 4};
    PictureRef a = LoadPictureFile(path, "flag", nullptr);
    PictureRef b = LoadPictureFile(path, "flag", nullptr);
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(a->Pending());
    EXPECT_EQ(a->width, 6);
    EXPECT_EQ(a->height, 4);
    EXPECT_TRUE(a->rgba.empty());
    EXPECT_EQ(a->AlphaAt(0.5f, 0.5f), 1.0f); // takes taps as a whole rectangle meanwhile

    WantPixels(*a);
    WantPixels(*a); // asked once
    EXPECT_EQ(source.wanted, std::vector<std::string>{path});

    source.later.clear(); // the file is here now
    std::string error;
    ASSERT_TRUE(CompleteDeferredPictures(path, &error)) << error;
    for (const PictureRef& p : {a, b}) {
        EXPECT_FALSE(p->Pending());
        ASSERT_TRUE(p->Pixels());
        EXPECT_EQ(p->Pixels()->size(), 6u * 4u * 4u);
        EXPECT_EQ(p->AlphaAt(0.5f, 0.5f), 0.0f);
    }
    // Later loads of the same file decode it at once.
    PictureRef c = LoadPictureFile(path, "flag", nullptr);
    ASSERT_TRUE(c);
    EXPECT_FALSE(c->Pending());
}

TEST(DeferredPictures, ABrokenArrivalLeavesThePictureEmptyAndNotAskedAgain) {
    FakeSource source;
    SourceScope scope(&source);
    const std::string path = WritePng("broken.png", 2, 2, 255);
    source.later[path] = {2, 2};
    PictureRef p = LoadPictureFile(path, "broken", nullptr);
    WantPixels(*p);
    std::FILE* f = std::fopen(path.c_str(), "wb"); // what arrived is not a picture
    std::fputs("not a png", f);
    std::fclose(f);
    std::string error;
    EXPECT_FALSE(CompleteDeferredPictures(path, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(p->Pending());
    WantPixels(*p);
    EXPECT_EQ(source.wanted.size(), 1u);
}

TEST(DeferredPictures, WithoutASourceFilesDecodeAtOnce) {
    const std::string path = WritePng("plain.png", 3, 3, 255);
    PictureRef p = LoadPictureFile(path, "plain", nullptr);
    ASSERT_TRUE(p);
    EXPECT_FALSE(p->Pending());
    EXPECT_EQ(p->rgba.size(), 36u);
    WantPixels(*p); // nothing to ask for
}
