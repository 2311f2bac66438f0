#include "study/variant_file.h"

#include "study/save_file.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>

#include <algorithm>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cm {

namespace {

using F = VariantField;

constexpr VariantFieldInfo kFields[kVariantFieldCount] = {
    {F::Duration, "duration", "Edit5", false}, {F::TimeStep, "dt", "MaskEdit4", false},
    {F::A1, "a1", "MaskEdit1", true},          {F::K1, "k1", "MaskEdit2", true},
    {F::B1, "b1", "MaskEdit3", true},          {F::Fi0, "fi0", "MaskEdit5", true},
    {F::A2, "a2", "MaskEdit6", true},          {F::K2, "k2", "MaskEdit7", true},
    {F::B2, "b2", "MaskEdit8", true},          {F::Alpha, "alpha", "Edit2", true},
    {F::Beta, "beta", "Edit3", true},          {F::Gamma, "gamma", "Edit4", true},
    {F::Angle, "angle", "Edit1", false},       {F::BetaP, "betaP", "Edit6", false},
    {F::GammaP, "gammaP", "MaskEdit9", true},
};

// The context of this file's texts for the translations.
class VariantFile {
    Q_DECLARE_TR_FUNCTIONS(cm::VariantFile)
};

QString Key(const char* key) {
    return QString::fromLatin1(key);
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
QString Describe(const QJsonValue& v) {
    switch (v.type()) {
    case QJsonValue::Null:
        return VariantFile::tr("null");
    case QJsonValue::Bool:
        return VariantFile::tr("логическое значение %1")
            .arg(v.toBool() ? QStringLiteral("true") : QStringLiteral("false"));
    case QJsonValue::Double:
        return VariantFile::tr("число %1").arg(v.toDouble());
    case QJsonValue::Array:
        return VariantFile::tr("массив");
    case QJsonValue::Object:
        return VariantFile::tr("объект");
    case QJsonValue::String:
        return VariantFile::tr("текст «%1»").arg(Shown(v.toString()));
    case QJsonValue::Undefined:
        break;
    }
    return VariantFile::tr("ничто");
}

QString SyntaxFault(const QByteArray& bytes, const QJsonParseError& error) {
    const char* what = nullptr;
    switch (error.error) {
    case QJsonParseError::UnterminatedObject:
        what = QT_TRANSLATE_NOOP("cm::VariantFile", "объект не закрыт скобкой «}»");
        break;
    case QJsonParseError::MissingNameSeparator:
        what = QT_TRANSLATE_NOOP("cm::VariantFile", "после имени нет двоеточия");
        break;
    case QJsonParseError::UnterminatedArray:
        what = QT_TRANSLATE_NOOP("cm::VariantFile", "массив не закрыт скобкой «]»");
        break;
    case QJsonParseError::MissingValueSeparator:
        what = QT_TRANSLATE_NOOP("cm::VariantFile", "между значениями нет запятой");
        break;
    case QJsonParseError::IllegalValue:
        what = QT_TRANSLATE_NOOP("cm::VariantFile", "здесь не может стоять такое значение");
        break;
    case QJsonParseError::TerminationByNumber:
        what = QT_TRANSLATE_NOOP("cm::VariantFile", "файл обрывается на числе");
        break;
    case QJsonParseError::IllegalNumber:
        what = QT_TRANSLATE_NOOP("cm::VariantFile", "неверно записано число");
        break;
    case QJsonParseError::IllegalEscapeSequence:
        what = QT_TRANSLATE_NOOP("cm::VariantFile", "неверная последовательность с «\\» в тексте");
        break;
    case QJsonParseError::IllegalUTF8String:
        what = QT_TRANSLATE_NOOP("cm::VariantFile", "текст не в кодировке UTF-8");
        break;
    case QJsonParseError::UnterminatedString:
        what = QT_TRANSLATE_NOOP("cm::VariantFile", "текст не закрыт кавычкой");
        break;
    case QJsonParseError::MissingObject:
        what = QT_TRANSLATE_NOOP("cm::VariantFile", "ожидался объект { … }");
        break;
    case QJsonParseError::DeepNesting:
        what = QT_TRANSLATE_NOOP("cm::VariantFile", "слишком глубокая вложенность");
        break;
    case QJsonParseError::DocumentTooLarge:
        what = QT_TRANSLATE_NOOP("cm::VariantFile", "документ слишком велик");
        break;
    case QJsonParseError::GarbageAtEnd:
        what = QT_TRANSLATE_NOOP("cm::VariantFile", "лишнее после конца документа");
        break;
    case QJsonParseError::NoError:
        break;
    }
    // The place as an editor shows it, line and character counted from 1.
    // The parser's offset lies just past the character it stopped at.
    const qsizetype end = std::clamp<qsizetype>(error.offset - 1, 0, bytes.size());
    int line = 1;
    int column = 1;
    for (qsizetype i = 0; i < end; ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte == '\n') {
            ++line;
            column = 1;
        } else if ((byte & 0xC0) != 0x80) {
            ++column;
        }
    }
    QString description = VariantFile::tr("неизвестная ошибка");
    if (what) description = VariantFile::tr(what);
    return VariantFile::tr("ошибка записи JSON в строке %1, знак %2: %3")
        .arg(line)
        .arg(column)
        .arg(description);
}

} // namespace

std::span<const VariantFieldInfo, kVariantFieldCount> VariantFields() {
    return kFields;
}

bool FitsTwoCellBox(const QString& text) {
    int characters = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            ++i;
        } else if (c.isSurrogate() || c.unicode() == 0) {
            return false;
        }
        ++characters;
    }
    return characters == 2;
}

bool ReadVariant(const QByteArray& bytes, Variant& out, QString& fault) {
    if (bytes.size() > kMaxVariantFileBytes) {
        fault = VariantFile::tr("файл больше 1 МиБ");
        return false;
    }
    if (bytes.trimmed().isEmpty()) {
        fault = VariantFile::tr("файл пуст");
        return false;
    }
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError) {
        fault = SyntaxFault(bytes, error);
        return false;
    }
    if (!doc.isObject()) {
        fault = VariantFile::tr("в файле не объект JSON { … }");
        return false;
    }
    const QJsonObject top = doc.object();
    if (top.value(QLatin1String("format")) != QJsonValue(QLatin1String(kVariantFormatName))) {
        fault = VariantFile::tr("это не файл варианта: в нём нет «format»: «%1»")
                    .arg(QLatin1String(kVariantFormatName));
        return false;
    }
    const QJsonValue version = top.value(QLatin1String("version"));
    if (version.isUndefined()) {
        fault = VariantFile::tr("не указана версия формата («version»)");
        return false;
    }
    if (!version.isDouble() || version.toDouble() != kVariantFormatVersion) {
        fault = VariantFile::tr("версия формата — %1, а программа читает версию %2")
                    .arg(Describe(version))
                    .arg(kVariantFormatVersion);
        return false;
    }
    Variant read;
    for (const char* key : {"title", "note"}) {
        const QJsonValue v = top.value(QLatin1String(key));
        if (v.isUndefined()) continue;
        if (!v.isString()) {
            fault = VariantFile::tr("«%1» — не текст, а %2").arg(Key(key), Describe(v));
            return false;
        }
        if (key[0] == 't') {
            read.title = v.toString();
        } else {
            read.note = v.toString();
        }
    }
    const QJsonValue fieldsValue = top.value(QLatin1String("fields"));
    if (!fieldsValue.isObject()) {
        fault =
            fieldsValue.isUndefined()
                ? VariantFile::tr("нет раздела «fields» с текстами полей")
                : VariantFile::tr("«fields» — не объект { … }, а %1").arg(Describe(fieldsValue));
        return false;
    }
    const QJsonObject fields = fieldsValue.toObject();
    for (const VariantFieldInfo& info : kFields) {
        const QString key = Key(info.key);
        const QJsonValue v = fields.value(key);
        if (v.isUndefined()) {
            fault = VariantFile::tr("в разделе «fields» нет поля «%1»").arg(key);
            return false;
        }
        if (!v.isString()) {
            fault = VariantFile::tr("поле «%1» — не текст, а %2; текст пишется в кавычках")
                        .arg(key, Describe(v));
            return false;
        }
        const QString text = v.toString();
        if (info.twoCell && !FitsTwoCellBox(text)) {
            fault =
                VariantFile::tr("поле «%1» — двухклеточное: в нём ровно два знака (пробел — пустая "
                                "клетка), а не «%2»")
                    .arg(key, Shown(text));
            return false;
        }
        if (!info.twoCell && text.size() > kMaxPlainFieldLength) {
            fault = VariantFile::tr("в поле «%1» %2 знаков, а поле вмещает не больше %3")
                        .arg(key)
                        .arg(text.size())
                        .arg(kMaxPlainFieldLength);
            return false;
        }
        read.text(info.field) = text;
    }
    out = std::move(read);
    return true;
}

QByteArray WriteVariant(const Variant& variant) {
    // Written by hand for a stable, readable order (a QJsonObject sorts its
    // members); each text is escaped by Qt's own writer.
    auto quoted = [](const QString& text) {
        const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
        return array.mid(1, array.size() - 2);
    };
    QByteArray out = "{\n";
    out += "    \"format\": " + quoted(QLatin1String(kVariantFormatName)) + ",\n";
    out += "    \"version\": " + QByteArray::number(kVariantFormatVersion) + ",\n";
    if (!variant.title.isEmpty()) out += "    \"title\": " + quoted(variant.title) + ",\n";
    if (!variant.note.isEmpty()) out += "    \"note\": " + quoted(variant.note) + ",\n";
    out += "    \"fields\": {\n";
    for (const VariantFieldInfo& info : kFields) {
        out += "        \"" + QByteArray(info.key) + "\": " + quoted(variant.text(info.field));
        out += info.field == VariantField::GammaP ? "\n" : ",\n";
    }
    out += "    }\n}\n";
    return out;
}

bool LoadVariantFile(const QString& path, Variant& out, QString& fault) {
    // Opened without waiting, so a FIFO or a device never holds the window
    // up: only a regular file is read.
    const QByteArray native = QFile::encodeName(path);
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
            QFile file(path);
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
