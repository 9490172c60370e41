#pragma once

namespace hushtally {

// The scene graph's settings the program starts with, applied before the application object is made
// (Qt reads them once). A setting the user's environment gives is kept.
void applySceneGraphDefaults();

}  // namespace hushtally
