#pragma once
// A screenshot of the window: its own drawing, the scene read back from
// OpenGL, never the screen's pixels.

#include <QImage>
#include <QString>

namespace cm {

class TForm1;

// The window as it shows itself, in device pixels: nothing that covers it
// (the closing file dialog, another program) gets into the picture, a part
// beyond the screen's edge is there, and no window system has to allow
// screen grabs.
QImage WindowPicture(TForm1& form);

// Writes `picture` as a PNG file; the reason, in words, on failure.
bool SavePicture(const QImage& picture, const QString& path, QString* reason);

} // namespace cm
