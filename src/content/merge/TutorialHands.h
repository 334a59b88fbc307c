#pragma once
// The tutorial's pointing hands: one tapping on each HUD button it asks for, and the hand of the
// merge gesture that slides over the board between two tools. All start hidden; the tutorial
// shows them when it wants them.

#include <memory>

namespace ww {

class SceneObject;
struct MergeArt;

// A hand on `canvas` pressing `button` (a placed child of the same canvas) a little off its
// centre, where its captions stay readable, tapping in a loop with a glow under the fingertip.
SceneObject* BuildButtonHand(SceneObject& canvas, const SceneObject& button, const MergeArt& art, const char* name);

// The merge gesture's hand below `parent`: a picture facing the camera whose object origin is
// the fingertip, so that placing the object on a tool puts the fingertip on it.
SceneObject* BuildGestureHand(SceneObject& parent, const MergeArt& art);

}  // namespace ww
