/*
 * Builds the bytes of broken variant files and pairs them with words from the expected report.
 * VariantJson writes a set of texts as a file, OtherTexts gives the valid set, and InvalidVariants
 * spoils that set or the finished bytes, or spells out a short file by hand. Replacements in the
 * finished bytes match exact spelling, so they must change together with VariantJson's spacing.
 */
#pragma once
// The window's table of files that are not valid variants, each with the
// words its report must hold, shared by the window's tests and the page's
// checks (through cm-web-reference), so that both faces are held to the
// same rows.

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>
#include <QString>

#include <vector>

namespace cm::test {

using Texts = QMap<QString, QString>; // key -> text as the program reads it

// The extra members go in right after the version and must bring their own closing comma, as the
// title row's do. Keys are written unescaped, in the map's sorted order.
inline QByteArray VariantJson(const Texts& texts, const QByteArray& extra = {}) {
    QByteArray out =
        "{\"format\": \"composite-motion-variant\", \"version\": 1," + extra + " \"fields\": {";
    bool first = true;
    for (auto it = texts.begin(); it != texts.end(); ++it) {
        if (!first) out += ", ";
        first = false;
        // Qt escapes the text as the one element of an array: ["12"] without its first and last
        // characters is "12", quotes included.
        out +=
            "\"" + it.key().toUtf8() + "\": " +
            QJsonDocument(QJsonArray{it.value()}).toJson(QJsonDocument::Compact).mid(1).chopped(1);
    }
    return out + "}}";
}

// A variant every one of whose texts differs from the window's start texts.
inline Texts OtherTexts() {
    // Texts for two-cell boxes are two characters long, so a single digit has a space beside it.
    // Rows below replace a1's "12" and dt's "0,01" by exact text; with other values here they
    // would change nothing and leave a valid file.
    return {{"duration", "50"}, {"dt", "0,01"},   {"a1", "12"},    {"k1", " 7"},
            {"b1", "3 "},       {"fi0", " 6"},    {"a2", "99"},    {"k2", "0 "},
            {"b2", " 8"},       {"alpha", "45"},  {"beta", " 3"},  {"gamma", "2 "},
            {"angle", "60"},    {"betaP", "0,5"}, {"gammaP", "4 "}};
}

struct InvalidVariant {
    QByteArray name;
    QByteArray bytes;
    QString fault; // words the report holds
};

inline std::vector<InvalidVariant> InvalidVariants() {
    std::vector<InvalidVariant> rows;
    // Written as a test's table is: row(name) << bytes << fault.
    struct Row {
        InvalidVariant& r;
        Row& operator<<(const QByteArray& bytes) {
            r.bytes = bytes;
            return *this;
        }
        Row& operator<<(const QString& fault) {
            r.fault = fault;
            return *this;
        }
        // A bare literal is taken as the fault, so a row's bytes must come as a QByteArray.
        Row& operator<<(const char* fault) { return *this << QString::fromUtf8(fault); }
    };
    auto row = [&rows](const char* name) {
        // Row refers into the vector, whose elements the next push_back may move, so each row is
        // filled before another is begun.
        rows.push_back({name, {}, {}});
        return Row{rows.back()};
    };
    Texts good = OtherTexts();
    auto without = [&](const char* key) {
        Texts t = good;
        t.remove(key);
        return t;
    };
    auto with = [&](const char* key, const QString& text) {
        Texts t = good;
        t[key] = text;
        return t;
    };
    row("empty") << QByteArray() << "файл пуст";
    row("not JSON") << QByteArray("a1 = 4\n") << "ошибка записи JSON в строке 1, знак 1";
    row("cut short") << VariantJson(good).chopped(2) << "ошибка записи JSON в строке 1, знак";
    row("second line") << QByteArray("{\n  \"format\" \"composite-motion-variant\"}")
                       << "ошибка записи JSON в строке 2, знак 12: после имени нет двоеточия";
    row("not UTF-8") << VariantJson(with("angle", "x")).replace("\"x\"", "\"\xff\"")
                     << "не в кодировке UTF-8";
    const QString json = QString::fromUtf8(VariantJson(good));
    QByteArray le("\xff\xfe");
    le += QByteArray(reinterpret_cast<const char*>(json.utf16()), json.size() * 2);
    row("UTF-16 with its mark") << le << "файл не в кодировке UTF-8";
    QByteArray be;
    // The high byte goes first, so the file starts with 00 7B for its opening brace.
    for (const QChar c : json)
        be += char(c.unicode() >> 8), be += char(c.unicode() & 0xFF);
    row("UTF-16 big-endian, no mark") << be << "файл не в кодировке UTF-8";
    row("array") << QByteArray("[1, 2]") << "не объект JSON";
    row("other JSON") << QByteArray("{\"name\": \"package\"}") << "это не файл варианта";
    row("no version") << VariantJson(good).replace("\"version\": 1,", "") << "не указана версия";
    row("unknown version") << VariantJson(good).replace("\"version\": 1", "\"version\": 2")
                           << "версия формата — число 2, а программа читает версию 1";
    row("version as text") << VariantJson(good).replace("\"version\": 1", "\"version\": \"1\"")
                           << "версия формата — текст «1»";
    // A quoted text is filled in once: its own "%2" is not a place.
    row("version quoting a place")
        << VariantJson(good).replace("\"version\": 1", "\"version\": \"%2\"")
        << "версия формата — текст «%2», а программа читает версию 1";
    row("no fields") << QByteArray("{\"format\": \"composite-motion-variant\", \"version\": 1}")
                     << "нет раздела «fields»";
    row("missing field") << VariantJson(without("gammaP")) << "нет поля «gammaP»";
    row("number, not text") << VariantJson(good).replace("\"a1\": \"12\"", "\"a1\": 12")
                            << "поле «a1» — не текст, а число 12";
    row("null") << VariantJson(good).replace("\"dt\": \"0,01\"", "\"dt\": null")
                << "поле «dt» — не текст, а null";
    row("three in two cells") << VariantJson(with("k2", "123")) << "поле «k2» — двухклеточное";
    row("one in two cells") << VariantJson(with("alpha", "4")) << "«alpha» — двухклеточное";
    // The length is passed because a NUL would otherwise end the text. With two characters the
    // count is right, and the NUL itself is the fault.
    row("NUL in two cells") << VariantJson(with("b2", QString::fromUtf16(u"\0"
                                                                         "5",
                                                                         2)))
                            << "«b2» — двухклеточное";
    row("too long for its box") << VariantJson(with("angle", QString(32768, QLatin1Char('1'))))
                                << "в поле «angle» 32768 знаков";
    row("title not text") << VariantJson(good, " \"title\": 7,") << "«title» — не текст, а число 7";
    // Spaces after the closing brace are still valid JSON, so only the size, one byte over
    // 1048576, is wrong here.
    QByteArray big = VariantJson(good);
    big.append(QByteArray(1024 * 1024 + 1 - big.size(), ' '));
    row("over 1 MiB") << big << "файл больше 1 МиБ: 1048577 байт";
    return rows;
}

} // namespace cm::test
