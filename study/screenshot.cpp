#include "study/screenshot.h"

#include "study/save_file.h"
#include "window/form1.h"

#include <QBuffer>
#include <QPainter>

namespace cm {

QImage WindowPicture(TForm1& form) {
    QImage shot = form.grab().toImage();
    if (const QWidget* scene = form.sceneContainer()) {
        const QImage picture = form.sceneImage();
        const QRect where(scene->mapTo(&form, QPoint(0, 0)), scene->size());
        QPainter painter(&shot);
        if (picture.isNull())
            painter.fillRect(where, Qt::black);
        else
            painter.drawImage(where, picture);
    }
    return shot;
}

bool SavePicture(const QImage& picture, const QString& path, QString* reason) {
    // Encoded in memory first: a file that fails then fails in a plain write,
    // whose reason the system tells, and never inside the image encoder.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    const auto write = [&png](QIODevice& out) { return out.write(png) == png.size(); };
    return SaveFile(path, write, reason);
}

} // namespace cm
