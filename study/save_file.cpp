#include "study/save_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace cm {

namespace {

// The context these texts are translated in.
struct SaveFileText {
    Q_DECLARE_TR_FUNCTIONS(cm::SaveFile)
};

// A target that is neither a file nor missing (a device, a pipe): replacing
// it by a file would be a surprise, writing into it no save at all.
constexpr int kNotRegular = -1;

std::atomic<bool> gNamedOnly{false};

// The named files that exist only while being written, for the signal
// handler to remove. A slot's path is complete before it is marked in use.
struct Pending {
    std::atomic<bool> used{false};
    char path[PATH_MAX] = {};
    char marker[PATH_MAX] = {};
};
constexpr int kPendingSlots = 32;
Pending gPending[kPendingSlots];

extern "C" void RemovePendingAndDie(int signal) {
    // Only what a signal handler may call: unlink, then the signal's own
    // default action (SA_RESETHAND put it back) once this returns.
    for (Pending& p : gPending) {
        if (!p.used.load(std::memory_order_acquire)) continue;
        ::unlink(p.path);
        if (p.marker[0]) ::unlink(p.marker);
    }
    ::raise(signal);
}

void InstallHandlers() {
    static std::atomic<bool> installed{false};
    if (installed.exchange(true)) return;
    for (int signal : {SIGTERM, SIGINT}) {
        struct sigaction old {};
        if (::sigaction(signal, nullptr, &old) != 0) continue;
        // A program started to ignore the signal, or one that handles it
        // itself, keeps it so.
        if (old.sa_handler != SIG_DFL || (old.sa_flags & SA_SIGINFO)) continue;
        struct sigaction now {};
        now.sa_handler = RemovePendingAndDie;
        now.sa_flags = SA_RESETHAND;
        sigemptyset(&now.sa_mask);
        ::sigaction(signal, &now, nullptr);
    }
}

// Where the names of named temporary files are kept while they exist, for
// the next start to remove what a killed program left.
QString UnfinishedFolder() {
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty()) return {};
    return base + QStringLiteral("/composite-motion/unfinished");
}

// Slots are claimed one writer at a time; a claimed slot's path is complete
// before it is published to the handler.
std::atomic<bool> gClaimed[kPendingSlots];

int Claim(const QByteArray& path, bool lasting) {
    for (int i = 0; i < kPendingSlots; ++i) {
        if (gClaimed[i].exchange(true)) continue;
        Pending& p = gPending[i];
        std::strncpy(p.path, path.constData(), sizeof p.path - 1);
        p.marker[0] = '\0';
        if (lasting) {
            const QString folder = UnfinishedFolder();
            if (!folder.isEmpty() && QDir().mkpath(folder)) {
                const QByteArray marker = QFile::encodeName(
                    QStringLiteral("%1/%2.%3").arg(folder).arg(::getpid()).arg(i));
                const int fd =
                    ::open(marker.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
                if (fd >= 0) {
                    const bool whole =
                        ::write(fd, path.constData(), size_t(path.size())) == path.size();
                    ::close(fd);
                    if (whole)
                        std::strncpy(p.marker, marker.constData(), sizeof p.marker - 1);
                    else
                        ::unlink(marker.constData());
                }
            }
        }
        p.used.store(true, std::memory_order_release);
        InstallHandlers();
        return i;
    }
    // More files at once than slots: written still, only not known to the
    // handler.
    return -1;
}

void Release(int slot) {
    if (slot < 0) return;
    Pending& p = gPending[slot];
    p.used.store(false, std::memory_order_release);
    if (p.marker[0]) ::unlink(p.marker);
    p.marker[0] = '\0';
    gClaimed[slot] = false;
}

QByteArray FolderOf(const QByteArray& path) {
    const int slash = path.lastIndexOf('/');
    return slash <= 0 ? QByteArray("/") : path.left(slash);
}

QByteArray Name(const QByteArray& path) {
    return path.mid(path.lastIndexOf('/') + 1);
}

// A hidden name beside the target that no other file has yet.
QByteArray TemporaryName(const QByteArray& target) {
    return FolderOf(target) + "/." + Name(target) + '.' +
           QByteArray::number(QRandomGenerator::global()->generate(), 16).rightJustified(8, '0') +
           ".part";
}

// Follows the links from `path` to the file they name, which may not exist
// yet. An error number, or 0.
int FollowLinks(QByteArray path, QByteArray* out) {
    for (int hops = 0; hops <= 40; ++hops) {
        struct stat st {};
        if (::lstat(path.constData(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            // A missing target or folder is for the folder's opening to tell.
            if (errno == ELOOP || errno == ENAMETOOLONG) return errno;
            *out = path;
            return 0;
        }
        char buffer[PATH_MAX];
        const ssize_t n = ::readlink(path.constData(), buffer, sizeof buffer);
        if (n < 0) return errno;
        QByteArray link(buffer, n);
        path = link.startsWith('/') ? link : FolderOf(path) + '/' + link;
    }
    return ELOOP;
}

QByteArray Absolute(const QString& path) {
    // Not cleaned: "link/.." is for the system to resolve, not the text.
    return QFile::encodeName(QDir::current().absoluteFilePath(path));
}

// The temporary file, buffered: a writer's small writes become few calls.
class DescriptorDevice : public QIODevice {
  public:
    explicit DescriptorDevice(int fd) : fd_(fd) { open(QIODevice::WriteOnly); }
    ~DescriptorDevice() override = default;
    bool isSequential() const override { return true; }
    // Writes what is buffered; false with error() set when it could not.
    bool flushBuffer() {
        std::size_t at = 0;
        while (at < buffer_.size()) {
            const ssize_t n = ::write(fd_, buffer_.data() + at, buffer_.size() - at);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                error_ = n < 0 ? errno : ENOSPC;
                buffer_.clear();
                return false;
            }
            at += std::size_t(n);
        }
        buffer_.clear();
        return true;
    }
    int error() const { return error_; }

  protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override {
        if (error_) return -1;
        buffer_.insert(buffer_.end(), data, data + size);
        if (buffer_.size() >= kBuffer && !flushBuffer()) return -1;
        return size;
    }

  private:
    static constexpr std::size_t kBuffer = 1 << 16;
    int fd_;
    int error_ = 0;
    std::vector<char> buffer_;
};

} // namespace

SafeFile::SafeFile(const QString& path) : path_(path) {}

SafeFile::~SafeFile() {
    discard();
}

void SafeFile::useNamedTemporariesOnly(bool on) {
    gNamedOnly = on;
}

namespace {

int Refusal(const QString& path) {
    QByteArray target;
    if (const int error = FollowLinks(Absolute(path), &target)) return error;
    struct stat st {};
    if (::stat(target.constData(), &st) != 0) return 0; // a new file
    if (S_ISDIR(st.st_mode)) return EISDIR;
    if (!S_ISREG(st.st_mode)) return kNotRegular;
    // Read-only by its mode is the user's word, which the superuser's
    // rights do not overrule.
    if ((st.st_mode & 0222) == 0) return EACCES;
    if (::access(target.constData(), W_OK) != 0) return errno;
    return 0;
}

QString Reason(int error) {
    if (error == kNotRegular) return SaveFileText::tr("это не обычный файл");
    return SystemReason(error);
}

} // namespace

QString SafeFile::refusal(const QString& path) {
    const int error = Refusal(path);
    return error ? Reason(error) : QString();
}

bool SafeFile::fail(Failure failure, int error) {
    failure_ = failure;
    error_ = error;
    discard();
    return false;
}

void SafeFile::discard() {
    device_.reset();
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!named_.isEmpty()) ::unlink(named_.constData());
    named_.clear();
    Release(slot_);
    slot_ = -1;
}

QString SafeFile::folder() const {
    return QFile::decodeName(FolderOf(QFile::encodeName(target_)));
}

QString SafeFile::reason() const {
    return Reason(error_);
}

bool SafeFile::open() {
    discard();
    failure_ = NoFailure;
    error_ = 0;
    QByteArray target;
    if (const int error = FollowLinks(Absolute(path_), &target)) return fail(Target, error);
    target_ = QFile::decodeName(target);
    if (const int error = Refusal(target_)) return fail(Target, error);
    struct stat st {};
    keepMode_ = ::stat(target.constData(), &st) == 0;
    mode_ = st.st_mode & 07777;
    owner_ = st.st_uid;
    group_ = st.st_gid;

    const QByteArray folder = FolderOf(target);
    if (!gNamedOnly) {
        // Created as any new file is, so a new target gets the folder's
        // usual permissions.
        fd_ = ::open(folder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
        if (fd_ >= 0) return true;
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return fail(Folder, errno);
    }
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QByteArray name = TemporaryName(target);
        // Known to the signal handler before it exists, so no moment has it
        // on disk unknown.
        slot_ = Claim(name, true);
        fd_ = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ >= 0) {
            named_ = name;
            return true;
        }
        const int error = errno;
        Release(slot_);
        slot_ = -1;
        if (error != EEXIST) return fail(Folder, error);
    }
    return fail(Folder, EEXIST);
}

QIODevice& SafeFile::device() {
    if (!device_) device_ = std::make_unique<DescriptorDevice>(fd_);
    return *device_;
}

bool SafeFile::commit() {
    if (fd_ < 0) return false;
    if (device_) {
        auto* d = static_cast<DescriptorDevice*>(device_.get());
        if (!d->flushBuffer()) return fail(Write, d->error());
        device_.reset();
    }
    // On the disk before it has the name, so a crash never leaves a named
    // file that is short.
    if (::fdatasync(fd_) != 0) return fail(Write, errno);
    if (keepMode_) {
        // The owner only where the rights allow; the mode always.
        if (::fchown(fd_, owner_, group_) != 0) errno = 0;
        if (::fchmod(fd_, mode_) != 0) return fail(Finish, errno);
    }
    const QByteArray target = QFile::encodeName(target_);
    if (named_.isEmpty()) {
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd_);
        for (int attempt = 0;; ++attempt) {
            const QByteArray name = TemporaryName(target);
            slot_ = Claim(name, false);
            int rc =
                ::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW);
            // Without /proc, the same by the descriptor, where allowed.
            if (rc != 0 && errno == ENOENT)
                rc = ::linkat(fd_, "", AT_FDCWD, name.constData(), AT_EMPTY_PATH);
            if (rc == 0) {
                named_ = name;
                break;
            }
            const int error = errno;
            Release(slot_);
            slot_ = -1;
            if (error != EEXIST || attempt == 15) return fail(Finish, error);
        }
    }
    if (::rename(named_.constData(), target.constData()) != 0) return fail(Finish, errno);
    named_.clear();
    Release(slot_);
    slot_ = -1;
    ::close(fd_);
    fd_ = -1;
    // The rename itself on the disk too.
    const int dir = ::open(FolderOf(target).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

void RemoveUnfinishedFiles() {
    const QString folder = UnfinishedFolder();
    if (folder.isEmpty()) return;
    const QDir dir(folder);
    for (const QString& entry : dir.entryList(QDir::Files | QDir::Hidden)) {
        const qint64 pid = entry.section(QLatin1Char('.'), 0, 0).toLongLong();
        if (pid <= 0 || pid == ::getpid()) continue;
        // A program that still runs is writing it.
        if (::kill(pid_t(pid), 0) == 0 || errno == EPERM) continue;
        QFile marker(dir.filePath(entry));
        QByteArray path;
        if (marker.open(QIODevice::ReadOnly)) path = marker.read(PATH_MAX);
        marker.close();
        // Only what this program names so: a hidden ".….part".
        if (Name(path).startsWith('.') && path.endsWith(".part")) ::unlink(path.constData());
        marker.remove();
    }
}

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
    SafeFile file(path);
    QString why;
    if (!file.open()) {
        why = file.reason();
    } else {
        // A writer that stopped without a system error still failed.
        auto& device = static_cast<DescriptorDevice&>(file.device());
        errno = 0;
        const bool written = write(device);
        const int error = device.error() ? device.error() : errno;
        if (!written)
            why = error ? SystemReason(error) : SaveFileText::tr("ошибка записи");
        else if (!file.commit())
            why = file.reason();
    }
    if (why.isEmpty()) return true;
    if (reason) *reason = why;
    return false;
}

} // namespace cm
