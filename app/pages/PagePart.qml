import QtQuick

// A part of a page made between the window's frames rather than in the turn that asks for it. Its
// item is drawn only once made: half made, its parts are not laid out yet.
Loader {
    asynchronous: true
    opacity: status === Loader.Ready ? 1 : 0
}
