// Timed transitions: stateless routines that each return a not yet started sequence
// driving one property of one node (scale, rotation, position, image/text/outline colour)
// from a start value to an end value, one write per frame. Start the result on the
// controller's SequenceRunner, or co_await it inside another sequence.
//
// Step rule shared by the single-leg routines: the first step runs inside Start and looks
// up the element to write; every step adds FrameTime() * speed to t and writes the clamped
// interpolation, so the last write is exactly the end value; the step after it ends the
// sequence (running the ending action, if any) without writing. At a steady frame time dt
// a leg writes ceil(1 / (dt * speed)) times. speed must be positive.
#pragma once

#include "engine/Components.h"
#include "engine/Math.h"
#include "engine/Node.h"
#include "engine/Sequence.h"

namespace Transitions {

// Uniform scale, written as localScale (v, v); smooth-step curve.
engine::Sequence ScaleLerp(engine::Node* obj, float startScale, float endScale, float speed);
// Uniform scale on a straight line in t.
engine::Sequence ScaleLerpNonSmooth(engine::Node* obj, float startScale, float endScale,
                                    float speed);
// Same curve as ScaleLerp.
engine::Sequence ScaleLerpCubed(engine::Node* obj, float startScale, float endScale, float speed);
// numOfRepeats cycles of start -> end -> start, each leg 1 / speed seconds; ends at
// startScale. Zero or fewer repeats end at once without writing.
engine::Sequence RepeatScaleLerp(engine::Node* obj, float startScale, float endScale, float speed,
                                 int numOfRepeats);

// Local rotation in degrees, the shorter way round (exactly 180 turns positively).
engine::Sequence RotateLerp(engine::Node* obj, float startRotation, float endRotation, float speed);
// start -> 0 -> end, two RotateLerp legs at speed / 2: the whole turn takes 4 / speed.
engine::Sequence RotateLerpThroughZero(engine::Node* obj, float startRotation, float endRotation,
                                       float speed);
// start -> end -> -end -> end -> start, four RotateLerp legs at full speed (4 / speed).
engine::Sequence ShakeLerp(engine::Node* obj, float startRotation, float endRotation, float speed);

// Local position from where the node is at the first step to (endPosX, endPosY, depth 0).
engine::Sequence MoveObject(engine::Node* obj, float endPosX, float endPosY, float speed);
// Local position from startPos to endPos.
engine::Sequence MoveObjectByVector(engine::Node* obj, engine::Vec3 startPos, engine::Vec3 endPos,
                                    float speed);
// Local position with curve sqrt(t) (fast start) or, when isZoomOut, t * t (slow start).
engine::Sequence MoveObjectByVectorNonLinear(engine::Node* obj, engine::Vec3 startPos,
                                             engine::Vec3 endPos, bool isZoomOut, float speed);
// World (screen) position of the node's pivot; the depth goes to the local depth, which no
// parent transforms.
engine::Sequence MoveObjectByVectorWorldSpace(engine::Node* obj, engine::Vec3 startPos,
                                              engine::Vec3 endPos, float speed);

// Alpha of the node's image, keeping the image's red, green and blue as found at the first
// step. At the end: enableOutline switches the node's first outline on; changeEnable with
// finalAlpha exactly 0 switches the image off (never on).
engine::Sequence FadeImageLerp(engine::Node* obj, float startAlpha, float finalAlpha, float speed,
                               bool enableOutline, bool changeEnable);
// Alpha of the node's text, keeping its red, green and blue. At the end enableOutline
// switches every outline on the node on.
engine::Sequence FadeTextLerp(engine::Node* obj, float startAlpha, float finalAlpha, float speed,
                              bool enableOutline);
// Alpha of an outline effect, keeping its red, green and blue.
engine::Sequence FadeOutlineLerp(engine::Outline* outline, float startAlpha, float finalAlpha,
                                 float speed);
// The same for the smooth outline kind.
engine::Sequence FadeSmoothOutlineLerp(engine::Outline* outline, float startAlpha, float finalAlpha,
                                       float speed);

// Full colour of the node's image, text, or of an outline effect.
engine::Sequence ImageColorLerp(engine::Node* obj, engine::Color startColor,
                                engine::Color finalColor, float speed);
engine::Sequence TextColorLerp(engine::Node* obj, engine::Color startColor,
                               engine::Color finalColor, float speed);
engine::Sequence OutlineColorLerp(engine::Outline* outline, engine::Color startColor,
                                  engine::Color finalColor, float speed);

} // namespace Transitions
