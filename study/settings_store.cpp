/*
 * Carries the window, camera, tool and dialog-folder state between runs through a QSettings object
 * that the store owns once attached. Attaching reads the folders and the "remember" flag, restores
 * the view if that flag is on, and starts watching the form for its close event, which triggers
 * the save. Reads of the view's values go through typed readers that give nothing for an absent or
 * malformed value, so each one falls back on its own. Saving gathers key and value pairs, drops
 * those the file already holds and writes the rest. Folders take a shorter path and are handed to
 * the settings as soon as a file is chosen.
 */
#include "study/settings_store.h"

#include "input/view_presets.h"
#include "study/analysis_window.h"
#include "study/study_tools.h"
#include "window/form1.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLocale>
#include <QSettings>
#include <QTimer>

#include <cmath>

namespace cm {

namespace {

// Key names in the settings file, in the order of OverlayItem.
const char* const kOverlayKeys[StudyTools::OverlayCount] = {
    "absoluteTrace",
    "relativeTrace",
    "relativeVelocity",
    "transportVelocity",
    "absoluteVelocity",
    "relativeAcceleration",
    "transportAcceleration",
    "absoluteAcceleration",
    "relativeTangentialAcceleration",
    "relativeNormalAcceleration",
    "coriolisAcceleration",
};

// The empty key after the switch is reached only by a value outside the enumeration.
QString FolderKey(DialogFolder dialog) {
    switch (dialog) {
    case DialogFolder::OpenVariant:
        return QStringLiteral("folders/openVariant");
    case DialogFolder::SaveVariant:
        return QStringLiteral("folders/saveVariant");
    case DialogFolder::Screenshot:
        return QStringLiteral("folders/screenshot");
    case DialogFolder::Csv:
        return QStringLiteral("folders/csv");
    case DialogFolder::Video:
        return QStringLiteral("folders/video");
    }
    return {};
}

// `i` must lie in 0 to OverlayCount - 1; 0 gives "tools/absoluteTrace".
QString OverlayKey(int i) {
    return QStringLiteral("tools/") + QLatin1String(kOverlayKeys[i]);
}

// These names are the file's format: after a rename, the value stored under the old key reads as
// absent.
const QString kRemembersView = QStringLiteral("view/remember");
const QString kGeometry = QStringLiteral("window/geometry");
const QString kAzimuth = QStringLiteral("camera/azimuth");
const QString kElevation = QStringLiteral("camera/elevation");
const QString kZoom = QStringLiteral("camera/zoom");
const QString kCartFrame = QStringLiteral("camera/cartFrame");
const QString kVectorScale = QStringLiteral("tools/vectorScale");
const QString kVectorNames = QStringLiteral("tools/vectorNames");
const QString kAnalysisOpen = QStringLiteral("analysis/open");
const QString kAnalysisGeometry = QStringLiteral("analysis/geometry");

// Numbers are kept as the shortest text that reads back to the same double.
QString NumberText(double value) {
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// Written as text, as they are read back whichever way the file was written.
QString FlagText(bool on) {
    // flag() accepts exactly these two spellings.
    return on ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

SettingsStore::SettingsStore(QObject* parent) : QObject(parent) {}

// Defined here because the header only forward-declares QSettings, and unique_ptr needs the
// complete type to delete it.
SettingsStore::~SettingsStore() = default;

void SettingsStore::attach(std::unique_ptr<QSettings> settings, TForm1& form, StudyTools& tools) {
    settings_ = std::move(settings);
    // Has to be set before the reads below, since flag(), number() and bytes() return nothing
    // while it is false.
    readable_ = settings_ && settings_->status() == QSettings::NoError;
    form_ = &form;
    tools_ = &tools;
    if (!settings_) return;
    for (DialogFolder d : {DialogFolder::OpenVariant, DialogFolder::SaveVariant,
                           DialogFolder::Screenshot, DialogFolder::Csv, DialogFolder::Video}) {
        const QVariant v = readable_ ? settings_->value(FolderKey(d)) : QVariant();
        if (v.typeId() == QMetaType::QString) folders_[int(d)] = v.toString();
    }
    setRemembersView(flag(kRemembersView).value_or(false));
    if (remembersView_) restore(form, tools);
    // Installed even when the view is not remembered, because a change of that choice during the
    // run must still be saved at closing.
    form.installEventFilter(this);
}

// The filter runs before the form handles its own close event, so the geometry and the analysis
// window's visibility are recorded as the user left them. The event is then passed on, not
// consumed.
bool SettingsStore::eventFilter(QObject* watched, QEvent* event) {
    if (watched == form_ && event->type() == QEvent::Close && form_ && tools_)
        save(*form_, *tools_);
    return QObject::eventFilter(watched, event);
}

// Existence is tested at each call and the stored entry is kept, so a folder that is missing now
// is offered again once it is back.
QString SettingsStore::folder(DialogFolder dialog) const {
    const QString folder = folders_.value(int(dialog));
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QString();
}

// The chosen path need not exist: "/data/run/a.csv" gives "/data/run". The folder is kept in
// memory even without a settings file, so it serves for this run.
void SettingsStore::rememberFolder(DialogFolder dialog, const QString& chosenFile) {
    const QString folder = QFileInfo(chosenFile).absolutePath();
    folders_[int(dialog)] = folder;
    // The same folder again leaves the file as it is.
    if (settings_ && (!readable_ || settings_->value(FolderKey(dialog)) != QVariant(folder)))
        settings_->setValue(FolderKey(dialog), folder);
}

// The early return means a listener that answers the signal by setting the same value ends there.
// Nothing is written here; save() stores the choice.
void SettingsStore::setRemembersView(bool on) {
    if (on == remembersView_) return;
    remembersView_ = on;
    emit remembersViewChanged(on);
}

QString SettingsStore::startPath(DialogFolder dialog, const QString& fileName) const {
    const QString dir = folder(dialog);
    return dir.isEmpty() ? fileName : QDir(dir).filePath(fileName);
}

std::optional<double> SettingsStore::number(const QString& key) const {
    if (!settings_ || !readable_) return std::nullopt;
    const QVariant v = settings_->value(key);
    if (v.typeId() != QMetaType::QString) return std::nullopt;
    bool ok = false;
    const double value = v.toString().toDouble(&ok);
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<bool> SettingsStore::flag(const QString& key) const {
    if (!settings_ || !readable_) return std::nullopt;
    const QVariant v = settings_->value(key);
    if (v.typeId() != QMetaType::QString) return std::nullopt;
    if (v.toString() == QLatin1String("true")) return true;
    if (v.toString() == QLatin1String("false")) return false;
    return std::nullopt;
}

std::optional<QByteArray> SettingsStore::bytes(const QString& key) const {
    if (!settings_ || !readable_) return std::nullopt;
    const QVariant v = settings_->value(key);
    // Geometry is stored as a byte array, so plain text under the same key is refused.
    if (v.typeId() != QMetaType::QByteArray) return std::nullopt;
    return v.toByteArray();
}

void SettingsStore::restore(TForm1& form, StudyTools& tools) {
    // restoreGeometry checks what it is given and refuses anything else.
    if (auto geometry = bytes(kGeometry)) form.restoreGeometry(*geometry);
    const CameraState& camera = form.state().camera;
    // Both angles are set in one call, so a missing one is filled from the present camera: with
    // only the azimuth stored, the elevation stays as it is.
    form.setCamera(number(kAzimuth).value_or(camera.azimuth),
                   number(kElevation).value_or(camera.elevation));
    // A zoom outside the limits is dropped, not clamped, and the present zoom stays.
    if (auto zoom = number(kZoom); zoom && *zoom >= kMinZoom && *zoom <= kMaxZoom)
        form.setZoom(*zoom);
    // Only a stored "true" acts; "false" or an absent key leaves the overlay as it is.
    for (int i = 0; i < StudyTools::OverlayCount; ++i)
        if (auto on = flag(OverlayKey(i)); on && *on)
            tools.setOverlay(StudyTools::Overlay(i), true);
    if (auto cart = flag(kCartFrame); cart && *cart) tools.setViewFrame(ViewFrame::Cart);
    if (auto scale = number(kVectorScale)) tools.setVectorScale(*scale); // refuses a stranger
    if (auto names = flag(kVectorNames)) tools.setVectorNames(*names);
    if (auto open = flag(kAnalysisOpen); open && *open) {
        // Read now and captured by value, because the lambda runs after this method has returned.
        // With `tools` as the timer's context, the call is dropped if the tools are destroyed
        // first.
        const std::optional<QByteArray> geometry = bytes(kAnalysisGeometry);
        // After the main window has been shown, so it opens over it.
        QTimer::singleShot(0, &tools, [&tools, geometry] {
            tools.showAnalysis();
            if (geometry) tools.analysisWindow()->restoreGeometry(*geometry);
        });
    }
}

void SettingsStore::save(TForm1& form, const StudyTools& tools) {
    if (!settings_) return;
    QList<std::pair<QString, QVariant>> values;
    // Absent reads as off, so a user who never turned it on has nothing written.
    if (flag(kRemembersView).value_or(false) != remembersView_)
        values.append({kRemembersView, FlagText(remembersView_)});
    // With the choice off, view values from earlier runs stay in a readable file, and attach()
    // passes over them because the flag reads as off.
    if (remembersView_) {
        values.append({kGeometry, form.saveGeometry()});
        values.append({kAzimuth, NumberText(form.state().camera.azimuth)});
        values.append({kElevation, NumberText(form.state().camera.elevation)});
        values.append({kZoom, NumberText(form.zoom())});
        for (int i = 0; i < StudyTools::OverlayCount; ++i)
            values.append({OverlayKey(i), FlagText(tools.overlay(StudyTools::Overlay(i)))});
        values.append({kCartFrame, FlagText(tools.viewFrame() == ViewFrame::Cart)});
        values.append({kVectorScale, NumberText(tools.vectorScale())});
        values.append({kVectorNames, FlagText(tools.vectorNames())});
        // Null while there is no analysis window; "open" is then saved as off and any geometry
        // stored earlier is left alone.
        const AnalysisWindow* analysis = tools.analysisWindow();
        values.append({kAnalysisOpen, FlagText(analysis && analysis->isVisible())});
        if (analysis) values.append({kAnalysisGeometry, analysis->saveGeometry()});
    }
    // An absent key yields an invalid QVariant, which differs from every value gathered here and
    // so counts as changed.
    const auto changed = [this](const std::pair<QString, QVariant>& v) {
        return !readable_ || settings_->value(v.first) != v.second;
    };
    values.removeIf([&](const auto& v) { return !changed(v); });
    // For an unreadable file everything counts as changed, so this return is then taken only when
    // the view is not remembered and nothing was gathered.
    if (values.isEmpty()) return;
    if (!readable_) {
        // A file that was not settings is replaced, not merged into.
        settings_->clear();
        // clear() drops the folder keys too, so they are put back from memory.
        for (auto it = folders_.cbegin(); it != folders_.cend(); ++it)
            settings_->setValue(FolderKey(DialogFolder(it.key())), it.value());
    }
    for (const auto& [key, value] : values)
        settings_->setValue(key, value);
    // sync() forces the write now, so the status read next covers it. If it reports an error, the
    // next save compares nothing and writes all it gathers.
    settings_->sync();
    readable_ = settings_->status() == QSettings::NoError;
}

} // namespace cm
