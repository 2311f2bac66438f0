#include "study/variant_file.h"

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

// A text quoted in a fault: short, with control characters made visible.
QString Shown(const QString& text) {
    constexpr qsizetype kShown = 24;
    QString out;
    for (qsizetype i = 0; i < text.size() && i < kShown; ++i) {
        const QChar c = text.at(i);
        out += c.unicode() < 0x20 || c.unicode() == 0x7F ? QChar(0xFFFD) : c;
    }
    if (text.size() > kShown) out += QChar(0x2026);
    return out;
}

// What a value that should have been a text is, for a fault.
QString Describe(const JsonShape& v) {
    switch (v.kind) {
    case JsonShape::Kind::Null:
        return VariantFile::tr("null");
    case JsonShape::Kind::Bool:
        return VariantFile::tr("логическое значение %1")
            .arg(v.boolean ? QStringLiteral("true") : QStringLiteral("false"));
    case JsonShape::Kind::Number:
        return VariantFile::tr("число %1").arg(v.number);
    case JsonShape::Kind::Array:
        return VariantFile::tr("массив");
    case JsonShape::Kind::Object:
        return VariantFile::tr("объект");
    case JsonShape::Kind::String:
        return VariantFile::tr("текст «%1»").arg(Shown(FromUtf8(v.text)));
    }
    return {};
}

QString SyntaxFault(const VariantReadFault& fault) {
    const char* what = nullptr;
    switch (fault.syntax) {
    case JsonSyntax::UnterminatedObject:
        what = QT_TRANSLATE_NOOP("cm::VariantFile", "объект не закрыт скобкой «}»");
        break;
    case JsonSyntax::MissingNameSeparator:
        what = QT_TRANSLATE_NOOP("cm::VariantFile", "после имени нет двоеточия");
        break;
    case JsonSyntax::UnterminatedArray:
        what = QT_TRANSLATE_NOOP("cm::VariantFile", "массив не закрыт скобкой «]»");
        break;
    case JsonSyntax::MissingValueSeparator:
        what = QT_TRANSLATE_NOOP("cm::VariantFile", "между значениями нет запятой");
        break;
    case JsonSyntax::IllegalValue:
        what = QT_TRANSLATE_NOOP("cm::VariantFile", "здесь не может стоять такое значение");
        break;
    case JsonSyntax::TerminationByNumber:
        what = QT_TRANSLATE_NOOP("cm::VariantFile", "файл обрывается на числе");
        break;
    case JsonSyntax::IllegalNumber:
        what = QT_TRANSLATE_NOOP("cm::VariantFile", "неверно записано число");
        break;
    case JsonSyntax::IllegalEscapeSequence:
        what = QT_TRANSLATE_NOOP("cm::VariantFile", "неверная последовательность с «\\» в тексте");
        break;
    case JsonSyntax::IllegalUtf8String:
        what = QT_TRANSLATE_NOOP("cm::VariantFile", "текст не в кодировке UTF-8");
        break;
    case JsonSyntax::UnterminatedString:
        what = QT_TRANSLATE_NOOP("cm::VariantFile", "текст не закрыт кавычкой");
        break;
    case JsonSyntax::MissingObject:
        what = QT_TRANSLATE_NOOP("cm::VariantFile", "ожидался объект { … }");
        break;
    case JsonSyntax::DeepNesting:
        what = QT_TRANSLATE_NOOP("cm::VariantFile", "слишком глубокая вложенность");
        break;
    case JsonSyntax::GarbageAtEnd:
        what = QT_TRANSLATE_NOOP("cm::VariantFile", "лишнее после конца документа");
        break;
    }
    return VariantFile::tr("ошибка записи JSON в строке %1, знак %2: %3")
        .arg(fault.line)
        .arg(fault.column)
        .arg(VariantFile::tr(what));
}

QString FaultText(const VariantReadFault& fault) {
    const QString key = QString::fromStdString(fault.key);
    switch (fault.fault) {
    case VariantFault::TooLarge:
        return VariantFile::tr("файл больше 1 МиБ");
    case VariantFault::Empty:
        return VariantFile::tr("файл пуст");
    case VariantFault::Utf16:
        return VariantFile::tr("файл не в кодировке UTF-8 (похоже, в UTF-16)");
    case VariantFault::Syntax:
        return SyntaxFault(fault);
    case VariantFault::NotObject:
        return VariantFile::tr("в файле не объект JSON { … }");
    case VariantFault::NotVariant:
        return VariantFile::tr("это не файл варианта: в нём нет «format»: «%1»")
            .arg(QLatin1String(kVariantFormatName));
    case VariantFault::NoVersion:
        return VariantFile::tr("не указана версия формата («version»)");
    case VariantFault::WrongVersion:
        return VariantFile::tr("версия формата — %1, а программа читает версию %2")
            .arg(Describe(fault.value))
            .arg(kVariantFormatVersion);
    case VariantFault::MemberNotText:
        return VariantFile::tr("«%1» — не текст, а %2").arg(key, Describe(fault.value));
    case VariantFault::NoFields:
        return VariantFile::tr("нет раздела «fields» с текстами полей");
    case VariantFault::FieldsNotObject:
        return VariantFile::tr("«fields» — не объект { … }, а %1").arg(Describe(fault.value));
    case VariantFault::MissingField:
        return VariantFile::tr("в разделе «fields» нет поля «%1»").arg(key);
    case VariantFault::FieldNotText:
        return VariantFile::tr("поле «%1» — не текст, а %2; текст пишется в кавычках")
            .arg(key, Describe(fault.value));
    case VariantFault::NotTwoCells:
        return VariantFile::tr("поле «%1» — двухклеточное: в нём ровно два знака (пробел — пустая "
                               "клетка), а не «%2»")
            .arg(key, Shown(FromUtf8(fault.value.text)));
    case VariantFault::TooLongForBox:
        return VariantFile::tr("в поле «%1» %2 знаков, а поле вмещает не больше %3")
            .arg(key)
            .arg(fault.length)
            .arg(kMaxPlainFieldLength);
    }
    return {};
}

} // namespace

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
        fault = FaultText(why);
        return false;
    }
    Variant read;
    for (const VariantFieldInfo& info : kFields)
        read.text(info.field) = FromUtf8(texts.text(info.field));
    read.title = FromUtf8(texts.title);
    read.note = FromUtf8(texts.note);
    out = std::move(read);
    return true;
}

QByteArray WriteVariant(const Variant& variant) {
    VariantTexts texts;
    for (const VariantFieldInfo& info : kFields)
        texts.text(info.field) = ToUtf8(variant.text(info.field));
    texts.title = ToUtf8(variant.title);
    texts.note = ToUtf8(variant.note);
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
        fault = VariantFile::tr("файл больше 1 МиБ: %1 байт").arg(qint64(st.st_size));
        return false;
    }
    // One byte past the limit tells a file that grew while it was read.
    const QByteArray bytes = file.read(kMaxVariantFileBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        fault = VariantFile::tr("файл не читается: %1").arg(file.errorString());
        return false;
    }
    return ReadVariant(bytes, out, fault);
}

bool SaveVariantFile(const QString& path, const Variant& variant, QString& fault) {
    const QByteArray bytes = WriteVariant(variant);
    // A file that could not be opened again is not written.
    if (bytes.size() > kMaxVariantFileBytes) {
        fault = VariantFile::tr("вариант занял бы больше 1 МиБ");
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
