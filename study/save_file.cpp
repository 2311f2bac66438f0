#include "study/save_file.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>

namespace cm {

namespace {

// The context these texts are translated in.
struct SaveFileText {
    Q_DECLARE_TR_FUNCTIONS(cm::SaveFile)
};

// What went wrong, for a failure whose system error is not known.
QString DeviceReason(QFileDevice::FileError error) {
    switch (error) {
    case QFileDevice::OpenError:
        return SaveFileText::tr("файл не удалось открыть для записи");
    case QFileDevice::RenameError:
        return SaveFileText::tr("новый файл не удалось поставить на место прежнего");
    case QFileDevice::PermissionsError:
        return SaveFileText::tr("нет прав на запись");
    case QFileDevice::ResourceError:
        return SaveFileText::tr("не хватает системных ресурсов");
    default:
        return SaveFileText::tr("ошибка записи");
    }
}

bool Fail(const QSaveFile& file, int error, const QString& path, QString* reason) {
    if (reason == nullptr) return false;
    // The save refuses a folder before it asks the system anything.
    if (QFileInfo(path).isDir())
        *reason = SystemReason(EISDIR);
    else if (error != 0)
        *reason = SystemReason(error);
    else
        *reason = DeviceReason(file.error());
    return false;
}

} // namespace

QString SystemReason(int error) {
    switch (error) {
    case EACCES:
    case EPERM:
        return SaveFileText::tr("нет прав на запись");
    case ENOENT:
        return SaveFileText::tr("нет такого файла или папки");
    case ENOTDIR:
        return SaveFileText::tr("часть пути — не папка");
    case EISDIR:
        return SaveFileText::tr("под этим именем уже есть папка");
    case ENOSPC:
        return SaveFileText::tr("на диске не осталось места");
    case EDQUOT:
        return SaveFileText::tr("исчерпана дисковая квота");
    case EFBIG:
        return SaveFileText::tr("файл превысил допустимый размер");
    case EROFS:
        return SaveFileText::tr("диск доступен только для чтения");
    case ENAMETOOLONG:
        return SaveFileText::tr("слишком длинное имя файла");
    case ELOOP:
        return SaveFileText::tr("в пути слишком много символических ссылок");
    case EINVAL:
        return SaveFileText::tr("недопустимое имя файла");
    case EIO:
        return SaveFileText::tr("ошибка ввода-вывода");
    case EMFILE:
    case ENFILE:
        return SaveFileText::tr("открыто слишком много файлов");
    case ENOMEM:
        return SaveFileText::tr("не хватает памяти");
    case EBUSY:
    case ETXTBSY:
        return SaveFileText::tr("файл занят");
    default:
        return SaveFileText::tr("системная ошибка %1").arg(error);
    }
}

bool SaveFile(const QString& path, const std::function<bool(QIODevice&)>& write, QString* reason) {
    QSaveFile file(path);
    // Each step is asked straight after errno is cleared, so a number left
    // over from earlier work is never taken for its reason.
    errno = 0;
    if (!file.open(QIODevice::WriteOnly)) return Fail(file, errno, path, reason);
    errno = 0;
    const bool written = write(file);
    const int writeError = errno;
    if (!written || file.error() != QFileDevice::NoError)
        return Fail(file, writeError, path, reason); // the temporary file goes with `file`
    errno = 0;
    if (!file.commit()) return Fail(file, errno, path, reason);
    return true;
}

} // namespace cm
