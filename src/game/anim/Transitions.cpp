// The timed transitions. Each routine is a coroutine whose body starts at the first step:
// it looks its element up there, then loops "if t >= 1 end; advance t; write; next frame".
// Progress is kept in double so that many small frame times add up without drift.
#include "game/anim/Transitions.h"

#include "engine/Log.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Transitions {

namespace {

using engine::Color;
using engine::Node;
using engine::Vec3;

double Clamp01(double x) {
    return std::clamp(x, 0.0, 1.0);
}

double Smooth(double t) {
    double c = Clamp01(t);
    return c * c * (3.0 - 2.0 * c);
}

// Clamped, and exact at both ends: the last write of every transition is the end value.
float Lerp(float a, float b, double s) {
    s = Clamp01(s);
    if (s >= 1.0) return b;
    if (s <= 0.0) return a;
    return static_cast<float>(a + (static_cast<double>(b) - a) * s);
}

Vec3 Lerp(Vec3 a, Vec3 b, double s) {
    return {Lerp(a.x, b.x, s), Lerp(a.y, b.y, s), Lerp(a.z, b.z, s)};
}

Color Lerp(Color a, Color b, double s) {
    return {Lerp(a.r, b.r, s), Lerp(a.g, b.g, s), Lerp(a.b, b.b, s), Lerp(a.a, b.a, s)};
}

// The shorter way round; a difference of exactly 180 degrees turns positively. The end of
// the turn writes the end angle as given (350 -> 10 ends on 10, not on 370).
float LerpAngle(float a, float b, double s) {
    s = Clamp01(s);
    if (s >= 1.0) return b;
    double d = std::fmod(static_cast<double>(b) - a, 360.0);
    if (d < 0) d += 360.0;
    if (d >= 360.0) d = 0; // a tiny negative remainder rounds up to 360
    if (d > 180.0) d -= 360.0;
    return static_cast<float>(a + d * s);
}

// The progress of one leg: starts at 0 and grows by frame time x speed at every step. A
// value within a millionth of 1 counts as 1, so frame times a float cannot hold exactly
// (1/50 s) still give the exact number of writes and an exact last write.
class Progress {
public:
    explicit Progress(float speed) : speed_(speed) {}
    bool Over() const { return t_ >= 1.0; }
    double Advance() {
        t_ += static_cast<double>(engine::FrameTime()) * speed_;
        if (t_ >= 1.0 - 1e-6) t_ = std::max(t_, 1.0);
        return t_;
    }

private:
    double t_ = 0;
    double speed_;
};

// The callers guarantee the element exists; if one does not, the transition says so and
// ends without writing rather than crashing the frame loop.
template <class T> T* Require(T* element, const char* routine, const Node* obj, const char* what) {
    if (!element)
        engine::Log(std::string(routine) + ": " +
                    (obj ? "node '" + obj->name + "' has no " + what : std::string("no node")));
    return element;
}

Node* RequireNode(Node* obj, const char* routine) {
    return Require(obj, routine, nullptr, "node");
}

engine::Image* RequireImage(Node* obj, const char* routine) {
    if (!RequireNode(obj, routine)) return nullptr;
    return Require(obj->Get<engine::Image>(), routine, obj, "image");
}

engine::Text* RequireText(Node* obj, const char* routine) {
    if (!RequireNode(obj, routine)) return nullptr;
    return Require(obj->Get<engine::Text>(), routine, obj, "text");
}

void WriteScale(Node* obj, float v) {
    obj->localScale = {v, v};
}

enum class ScaleCurve { Smooth, Linear };

engine::Sequence Scale(Node* obj, float startScale, float endScale, float speed, ScaleCurve curve,
                       const char* routine) {
    if (!RequireNode(obj, routine)) co_return;
    for (Progress p(speed); !p.Over(); co_await engine::NextFrame{}) {
        double t = p.Advance();
        WriteScale(obj, Lerp(startScale, endScale, curve == ScaleCurve::Smooth ? Smooth(t) : t));
    }
}

engine::Sequence MoveLocal(Node* obj, Vec3 startPos, Vec3 endPos, float speed,
                           double (*curve)(double), const char* routine) {
    if (!RequireNode(obj, routine)) co_return;
    for (Progress p(speed); !p.Over(); co_await engine::NextFrame{})
        obj->localPosition = Lerp(startPos, endPos, curve(p.Advance()));
}

// The colour of an outline effect; the fades keep the effect's red, green and blue.
engine::Sequence OutlineColor(engine::Outline* outline, Color startColor, Color finalColor,
                              float speed, bool keepRgb, const char* routine) {
    if (!Require(outline, routine, nullptr, "outline")) co_return;
    if (keepRgb) {
        startColor = {outline->color.r, outline->color.g, outline->color.b, startColor.a};
        finalColor = {outline->color.r, outline->color.g, outline->color.b, finalColor.a};
    }
    for (Progress p(speed); !p.Over(); co_await engine::NextFrame{})
        outline->color = Lerp(startColor, finalColor, Smooth(p.Advance()));
}

Color WithAlpha(Color c, float a) {
    c.a = a;
    return c;
}

double SquareRoot(double t) {
    return std::sqrt(t);
}
double Square(double t) {
    return t * t;
}

engine::Sequence RepeatScaleLerpBody(Node* obj, float startScale, float endScale, float speed,
                                     int numOfRepeats) {
    if (!RequireNode(obj, "RepeatScaleLerp")) co_return;
    // Each leg's last write is its end value; the next leg's first write follows on the
    // very next frame, so the pulse never rests between legs.
    for (int cycle = 0; cycle < numOfRepeats; ++cycle) {
        Progress forward(speed);
        do {
            WriteScale(obj, Lerp(startScale, endScale, Smooth(forward.Advance())));
            co_await engine::NextFrame{};
        } while (!forward.Over());
        Progress backward(speed);
        do {
            WriteScale(obj, Lerp(endScale, startScale, Smooth(backward.Advance())));
            co_await engine::NextFrame{};
        } while (!backward.Over());
    }
}

engine::Sequence RotateLerpBody(Node* obj, float startRotation, float endRotation, float speed) {
    if (!RequireNode(obj, "RotateLerp")) co_return;
    for (Progress p(speed); !p.Over(); co_await engine::NextFrame{})
        obj->localRotation = LerpAngle(startRotation, endRotation, Smooth(p.Advance()));
}

engine::Sequence RotateLerpThroughZeroBody(Node* obj, float startRotation, float endRotation,
                                           float speed) {
    if (!RequireNode(obj, "RotateLerpThroughZero")) co_return;
    float half = speed * 0.5f;
    co_await RotateLerp(obj, startRotation, 0, half);
    co_await RotateLerp(obj, 0, endRotation, half);
}

engine::Sequence ShakeLerpBody(Node* obj, float startRotation, float endRotation, float speed) {
    if (!RequireNode(obj, "ShakeLerp")) co_return;
    // The swing is mirrored about 0, not about the start angle.
    co_await RotateLerp(obj, startRotation, endRotation, speed);
    co_await RotateLerp(obj, endRotation, -endRotation, speed);
    co_await RotateLerp(obj, -endRotation, endRotation, speed);
    co_await RotateLerp(obj, endRotation, startRotation, speed);
}

engine::Sequence MoveObjectBody(Node* obj, float endPosX, float endPosY, float speed) {
    if (!RequireNode(obj, "MoveObject")) co_return;
    Vec3 startPos = obj->localPosition;
    Vec3 endPos{endPosX, endPosY, 0};
    for (Progress p(speed); !p.Over(); co_await engine::NextFrame{})
        obj->localPosition = Lerp(startPos, endPos, Smooth(p.Advance()));
}

engine::Sequence MoveObjectByVectorWorldSpaceBody(Node* obj, Vec3 startPos, Vec3 endPos,
                                                  float speed) {
    if (!RequireNode(obj, "MoveObjectByVectorWorldSpace")) co_return;
    for (Progress p(speed); !p.Over(); co_await engine::NextFrame{}) {
        Vec3 v = Lerp(startPos, endPos, Smooth(p.Advance()));
        obj->SetWorldPosition({v.x, v.y});
        obj->localPosition.z = v.z;
    }
}

engine::Sequence FadeImageLerpBody(Node* obj, float startAlpha, float finalAlpha, float speed,
                                   bool enableOutline, bool changeEnable) {
    engine::Image* image = RequireImage(obj, "FadeImageLerp");
    if (!image) co_return;
    Color startColor = WithAlpha(image->color, startAlpha);
    Color finalColor = WithAlpha(image->color, finalAlpha);
    for (Progress p(speed); !p.Over(); co_await engine::NextFrame{})
        image->color = Lerp(startColor, finalColor, Smooth(p.Advance()));
    if (enableOutline)
        if (auto* outline = obj->Get<engine::Outline>()) outline->enabled = true;
    // Only a fade to nothing at all hides the image from drawing and taps.
    if (changeEnable && finalAlpha == 0.0f) image->enabled = false;
}

engine::Sequence FadeTextLerpBody(Node* obj, float startAlpha, float finalAlpha, float speed,
                                  bool enableOutline) {
    engine::Text* text = RequireText(obj, "FadeTextLerp");
    if (!text) co_return;
    Color startColor = WithAlpha(text->color, startAlpha);
    Color finalColor = WithAlpha(text->color, finalAlpha);
    for (Progress p(speed); !p.Over(); co_await engine::NextFrame{})
        text->color = Lerp(startColor, finalColor, Smooth(p.Advance()));
    if (enableOutline)
        for (auto* outline : obj->GetAll<engine::Outline>())
            outline->enabled = true;
}

engine::Sequence ImageColorLerpBody(Node* obj, Color startColor, Color finalColor, float speed) {
    engine::Image* image = RequireImage(obj, "ImageColorLerp");
    if (!image) co_return;
    for (Progress p(speed); !p.Over(); co_await engine::NextFrame{})
        image->color = Lerp(startColor, finalColor, Smooth(p.Advance()));
}

engine::Sequence TextColorLerpBody(Node* obj, Color startColor, Color finalColor, float speed) {
    engine::Text* text = RequireText(obj, "TextColorLerp");
    if (!text) co_return;
    for (Progress p(speed); !p.Over(); co_await engine::NextFrame{})
        text->color = Lerp(startColor, finalColor, Smooth(p.Advance()));
}

} // namespace

// Every routine is bound to the node it writes: destroying the node ends it.
engine::Sequence ScaleLerp(Node* obj, float startScale, float endScale, float speed) {
    return Scale(obj, startScale, endScale, speed, ScaleCurve::Smooth, "ScaleLerp").BoundTo(obj);
}

engine::Sequence ScaleLerpNonSmooth(Node* obj, float startScale, float endScale, float speed) {
    return Scale(obj, startScale, endScale, speed, ScaleCurve::Linear, "ScaleLerpNonSmooth")
        .BoundTo(obj);
}

engine::Sequence ScaleLerpCubed(Node* obj, float startScale, float endScale, float speed) {
    return Scale(obj, startScale, endScale, speed, ScaleCurve::Smooth, "ScaleLerpCubed")
        .BoundTo(obj);
}

engine::Sequence RepeatScaleLerp(Node* obj, float startScale, float endScale, float speed,
                                 int numOfRepeats) {
    return RepeatScaleLerpBody(obj, startScale, endScale, speed, numOfRepeats).BoundTo(obj);
}

engine::Sequence RotateLerp(Node* obj, float startRotation, float endRotation, float speed) {
    return RotateLerpBody(obj, startRotation, endRotation, speed).BoundTo(obj);
}

engine::Sequence RotateLerpThroughZero(Node* obj, float startRotation, float endRotation,
                                       float speed) {
    return RotateLerpThroughZeroBody(obj, startRotation, endRotation, speed).BoundTo(obj);
}

engine::Sequence ShakeLerp(Node* obj, float startRotation, float endRotation, float speed) {
    return ShakeLerpBody(obj, startRotation, endRotation, speed).BoundTo(obj);
}

engine::Sequence MoveObject(Node* obj, float endPosX, float endPosY, float speed) {
    return MoveObjectBody(obj, endPosX, endPosY, speed).BoundTo(obj);
}

engine::Sequence MoveObjectByVector(Node* obj, Vec3 startPos, Vec3 endPos, float speed) {
    return MoveLocal(obj, startPos, endPos, speed, Smooth, "MoveObjectByVector").BoundTo(obj);
}

engine::Sequence MoveObjectByVectorNonLinear(Node* obj, Vec3 startPos, Vec3 endPos, bool isZoomOut,
                                             float speed) {
    return MoveLocal(obj, startPos, endPos, speed, isZoomOut ? Square : SquareRoot,
                     "MoveObjectByVectorNonLinear")
        .BoundTo(obj);
}

engine::Sequence MoveObjectByVectorWorldSpace(Node* obj, Vec3 startPos, Vec3 endPos, float speed) {
    return MoveObjectByVectorWorldSpaceBody(obj, startPos, endPos, speed).BoundTo(obj);
}

engine::Sequence FadeImageLerp(Node* obj, float startAlpha, float finalAlpha, float speed,
                               bool enableOutline, bool changeEnable) {
    return FadeImageLerpBody(obj, startAlpha, finalAlpha, speed, enableOutline, changeEnable)
        .BoundTo(obj);
}

engine::Sequence FadeTextLerp(Node* obj, float startAlpha, float finalAlpha, float speed,
                              bool enableOutline) {
    return FadeTextLerpBody(obj, startAlpha, finalAlpha, speed, enableOutline).BoundTo(obj);
}

engine::Sequence FadeOutlineLerp(engine::Outline* outline, float startAlpha, float finalAlpha,
                                 float speed) {
    return OutlineColor(outline, {0, 0, 0, startAlpha}, {0, 0, 0, finalAlpha}, speed, true,
                        "FadeOutlineLerp")
        .BoundTo(outline ? outline->node : nullptr);
}

engine::Sequence FadeSmoothOutlineLerp(engine::Outline* outline, float startAlpha, float finalAlpha,
                                       float speed) {
    return OutlineColor(outline, {0, 0, 0, startAlpha}, {0, 0, 0, finalAlpha}, speed, true,
                        "FadeSmoothOutlineLerp")
        .BoundTo(outline ? outline->node : nullptr);
}

engine::Sequence ImageColorLerp(Node* obj, Color startColor, Color finalColor, float speed) {
    return ImageColorLerpBody(obj, startColor, finalColor, speed).BoundTo(obj);
}

engine::Sequence TextColorLerp(Node* obj, Color startColor, Color finalColor, float speed) {
    return TextColorLerpBody(obj, startColor, finalColor, speed).BoundTo(obj);
}

engine::Sequence OutlineColorLerp(engine::Outline* outline, Color startColor, Color finalColor,
                                  float speed) {
    return OutlineColor(outline, startColor, finalColor, speed, false, "OutlineColorLerp")
        .BoundTo(outline ? outline->node : nullptr);
}

} // namespace Transitions
