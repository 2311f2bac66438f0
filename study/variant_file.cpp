#include "study/variant_file.h"

#include "model/variant_wording.h"
#include "study/save_file.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cm {

namespace {

// The window's fields with the names the file and the window give them.
const std::array<VariantFieldInfo, kVariantFieldCount> kFields = [] {
    std::array<VariantFieldInfo, kVariantFieldCount> fields{};
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const FieldInfo& f = kFieldTable[i];
        // The table's names are string literals, so they end in a NUL.
        fields[i] = {f.id, f.key.data(), f.component.data(), f.twoCell};
    }
    return fields;
}();

// The context of this file's texts for the translations.
class VariantFile {
    // The name given here must match the context in the QT_TRANSLATE_NOOP calls below, or their
    // translations are not found.
    Q_DECLARE_TR_FUNCTIONS(cm::VariantFile)
};

QString FromUtf8(const std::string& text) {
    // Copied as it stands: QString::fromUtf16 would take a leading U+FEFF
    // for a byte order mark and drop it.
    const std::u16string utf16 = Utf16FromUtf8(text);
    return QString(reinterpret_cast<const QChar*>(utf16.data()),
                   static_cast<qsizetype>(utf16.size()));
}

std::string ToUtf8(const QString& text) {
    return Utf8FromUtf16(text.toStdU16String());
}

// A fault in the interface's words: the model's sentence, each of its texts
// translated in this file's context.
QString FaultText(const VariantWords& words) {
    return FromUtf8(SayVariantWords(words, [](std::string_view context, std::string_view source) {
        return QCoreApplication::translate(std::string(context).c_str(), std::string(source).c_str())
            .toStdString();
    }));
}

} // namespace

// The table is static, so the span stays valid for the whole run.
std::span<const VariantFieldInfo, kVariantFieldCount> VariantFields() {
    return kFields;
}

bool FitsTwoCellBox(const QString& text) {
    return cm::FitsTwoCellBox(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                                  static_cast<std::size_t>(text.size())));
}

bool ReadVariant(const QByteArray& bytes, Variant& out, QString& fault) {
    VariantTexts texts;
    VariantReadFault why;
    if (!ReadVariantJson(
            std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), texts,
            why)) {
        fault = FaultText(VariantFaultWords(why));
        return false;
    }
    Variant read;
    for (const VariantFieldInfo& info : kFields)
        read.text(info.field) = FromUtf8(texts.text(info.field));
    read.title = FromUtf8(texts.title);
    read.note = FromUtf8(texts.note);
    if (texts.check) {
        VariantCheckTexts check;
        check.moment = FromUtf8(texts.check->moment);
        for (const std::string& key : texts.check->values)
            check.values << FromUtf8(key);
        read.check = std::move(check);
    }
    out = std::move(read);
    return true;
}

QByteArray WriteVariant(const Variant& variant) {
    VariantTexts texts;
    for (const VariantFieldInfo& info : kFields)
        texts.text(info.field) = ToUtf8(variant.text(info.field));
    texts.title = ToUtf8(variant.title);
    texts.note = ToUtf8(variant.note);
    if (variant.check) {
        VariantCheck check;
        check.moment = ToUtf8(variant.check->moment);
        for (const QString& key : variant.check->values)
            check.values.push_back(ToUtf8(key));
        texts.check = std::move(check);
    }
    return QByteArray::fromStdString(WriteVariantJson(texts));
}

QString ShownPath(const QByteArray& nativePath) {
    const std::string_view bytes(nativePath.constData(),
                                 static_cast<std::size_t>(nativePath.size()));
    QString shown;
    std::size_t p = 0;
    while (p < bytes.size()) {
        // One character at a time, so that only the bytes that are no UTF-8
        // are escaped.
        std::size_t length = 1;
        const auto b = static_cast<unsigned char>(bytes[p]);
        if (b >= 0xF0) {
            length = 4;
        } else if (b >= 0xE0) {
            length = 3;
        } else if (b >= 0xC0) {
            length = 2;
        }
        const std::string_view one = bytes.substr(p, length);
        const std::u16string utf16 = Utf16FromUtf8(one);
        const bool valid = one.size() == length && Utf8FromUtf16(utf16) == one &&
                           !(utf16.size() == 1 && utf16[0] >= 0xD800 && utf16[0] <= 0xDFFF);
        if (valid) {
            shown += QString(reinterpret_cast<const QChar*>(utf16.data()),
                             static_cast<qsizetype>(utf16.size()));
            p += length;
        } else {
            shown += QStringLiteral("\\x") +
                     QString::number(b, 16).rightJustified(2, QLatin1Char('0')).toUpper();
            ++p;
        }
    }
    return shown;
}

bool LoadVariantFile(const QString& path, Variant& out, QString& fault) {
    return LoadVariantFile(QFile::encodeName(path), out, fault);
}

bool LoadVariantFile(const QByteArray& native, Variant& out, QString& fault) {
    // Opened without waiting, so a FIFO or a device never holds the window
    // up: only a regular file is read.
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR) {
            fault = VariantFile::tr("такого файла нет");
        } else if (error == ELOOP) {
            fault = VariantFile::tr("символические ссылки на файл замкнуты в кольцо");
        } else {
            // The toolkit words the reason in the interface language; it fails
            // at once, as this open did.
            QFile file(QFile::decodeName(native));
            (void)file.open(QIODevice::ReadOnly);
            fault = VariantFile::tr("файл не открывается для чтения: %1").arg(file.errorString());
        }
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const bool folder = S_ISDIR(st.st_mode);
        ::close(fd);
        fault = folder ? VariantFile::tr("это папка, а не файл")
                       : VariantFile::tr("это не обычный файл");
        return false;
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        fault = VariantFile::tr("файл не открывается для чтения: %1").arg(file.errorString());
        return false;
    }
    if (st.st_size > kMaxVariantFileBytes) {
        fault = FaultText(VariantFileTooLargeWords(st.st_size));
        return false;
    }
    // One byte past the limit tells a file that grew while it was read.
    const QByteArray bytes = file.read(kMaxVariantFileBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        fault = FaultText(VariantFileUnreadableWords(file.errorString().toStdString()));
        return false;
    }
    return ReadVariant(bytes, out, fault);
}

bool SaveVariantFile(const QString& path, const Variant& variant, QString& fault) {
    const QByteArray bytes = WriteVariant(variant);
    // A file that could not be opened again is not written.
    if (bytes.size() > kMaxVariantFileBytes) {
        fault = FaultText(VariantTooLargeToSaveWords());
        return false;
    }
    QString reason;
    if (!SaveFile(
            path, [&bytes](QIODevice& device) { return device.write(bytes) == bytes.size(); },
            &reason)) {
        fault = VariantFile::tr("файл не записан: %1").arg(reason);
        return false;
    }
    return true;
}

} // namespace cm
