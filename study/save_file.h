#pragma once
// Every file the program writes (a video, an export, a screenshot, a
// variant) goes through one path, so a failure or a killed program never
// leaves a damaged file or a stray temporary one:
// - the data go to an unnamed temporary file in the target's folder, which
//   is given a name only when complete and synced, and then takes the
//   target's place by a rename; a program that dies before leaves nothing;
// - where the filesystem has no unnamed files, a hidden named one is used
//   instead, removed on SIGTERM and SIGINT and, after anything harder, at
//   the program's next start;
// - a target that is a symbolic link is written through (the link stays a
//   link), an existing target keeps its mode and owner, and a target the
//   user has made read-only is refused rather than replaced.

#include <QIODevice>
#include <QString>

#include <functional>
#include <memory>

namespace cm {

class SafeFile {
  public:
    // Where a failure stands, so the caller can word it.
    enum Failure {
        NoFailure,
        Target, // the target refuses to be replaced (read-only, a folder, a link loop)
        Folder, // no file can be made in the target's folder
        Write,  // the data could not be written
        Finish, // the complete file could not take the target's place
    };

    explicit SafeFile(const QString& path);
    // A file that was not committed is thrown away; the target stays as it was.
    ~SafeFile();
    SafeFile(const SafeFile&) = delete;
    SafeFile& operator=(const SafeFile&) = delete;

    // Resolves the target and makes the temporary file.
    bool open();
    // The temporary file, open for reading and writing, at its start.
    int handle() const { return fd_; }
    // The same file, buffered, for writers that speak QIODevice.
    QIODevice& device();
    // Syncs the data, gives the file the target's mode and puts it in the
    // target's place.
    bool commit();

    Failure failure() const { return failure_; }
    // The system's error number of the failure.
    int error() const { return error_; }
    // The failure's reason, in the interface's language.
    QString reason() const;
    // The file that is really written: the path with its links followed.
    const QString& target() const { return target_; }
    QString folder() const;

    // Why `path` would be refused as a target, in words; empty when it
    // would not be.
    static QString refusal(const QString& path);
    // For the tests of filesystems that have no unnamed files: from now on
    // every temporary file is a named one.
    static void useNamedTemporariesOnly(bool on);

  private:
    bool fail(Failure failure, int error);
    void discard();

    QString path_;
    QString target_;
    int fd_ = -1;
    // The name of the temporary file while it has one, else empty.
    QByteArray named_;
    int slot_ = -1;
    bool keepMode_ = false;
    unsigned mode_ = 0;
    unsigned owner_ = 0, group_ = 0;
    Failure failure_ = NoFailure;
    int error_ = 0;
    std::unique_ptr<QIODevice> device_;
};

// Writes `path` through `write`, which returns false when it could not write
// all of it. On failure returns false with the reason, in Russian, in
// `reason`; whatever was at `path` before is then left as it was.
bool SaveFile(const QString& path, const std::function<bool(QIODevice&)>& write, QString* reason);

// Removes the named temporary files that a program killed harder than by
// SIGTERM left behind (its own process is gone). Called once at start.
void RemoveUnfinishedFiles();

// The system's reason for an error number, in Russian; a number without
// words of its own is named by its number.
QString SystemReason(int error);

} // namespace cm
