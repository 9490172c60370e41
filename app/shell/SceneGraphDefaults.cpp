#include "shell/SceneGraphDefaults.h"

#include <QtGlobal>

namespace hushtally {

void applySceneGraphDefaults() {
    // A texture atlas of 1 MiB for the icons and small pictures. Qt sizes it to the window by default
    // (8 MiB at 1120×800), and a software rasterizer clears all of it when the first icon is drawn, in
    // the window's first frame. Larger pictures have textures of their own either way; more small
    // ones than fit get a second atlas.
    for (const char* name : {"QSG_ATLAS_WIDTH", "QSG_ATLAS_HEIGHT"}) {
        if (!qEnvironmentVariableIsSet(name)) qputenv(name, "512");
    }
}

}  // namespace hushtally
