/*
 * Lays out a dialog whose widgets start from the core's present option, path and law, then act on
 * the form at each change. There is no accept step: the only button closes the dialog and undoes
 * nothing. Switching the option also enables or disables the path and law widgets and emits
 * switched for listeners outside.
 */
#include "study/moving_point_panel.h"

#include "core/program_core.h"
#include "window/form1.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace cm {

MovingPointPanel::MovingPointPanel(TForm1& form, QWidget* parent) : QDialog(parent), form_(form) {
    setObjectName(QStringLiteral("MovingPointPanel"));
    setWindowTitle(tr("Движущаяся точка"));
    const ProgramCore& core = form_.core();

    on_ = new QCheckBox(tr("Точка движется по диску"), this);
    on_->setObjectName(QStringLiteral("MovingPointOn"));
    on_->setChecked(core.movingPoint());
    on_->setAccessibleName(tr("Точка движется по диску"));

    auto* paths = new QGroupBox(tr("Путь точки на диске"), this);
    rim_ = new QRadioButton(tr("по ободу s(t)"), paths);
    rim_->setObjectName(QStringLiteral("PathRim"));
    radius_ = new QRadioButton(tr("по радиусу r(t)"), paths);
    radius_->setObjectName(QStringLiteral("PathRadius"));
    rim_->setAccessibleName(tr("по ободу s(t)"));
    radius_->setAccessibleName(tr("по радиусу r(t)"));
    (core.relativePath() == RelativePath::Rim ? rim_ : radius_)->setChecked(true);
    auto* group = new QButtonGroup(this);
    group->addButton(rim_);
    group->addButton(radius_);
    auto* pathLayout = new QVBoxLayout(paths);
    pathLayout->addWidget(rim_);
    pathLayout->addWidget(radius_);

    law_ = new QLineEdit(QString::fromStdString(core.relativeLawText()), this);
    law_->setObjectName(QStringLiteral("RelativeLaw"));
    law_->setAccessibleName(tr("Закон относительного движения"));
    auto* lawLabel = new QLabel(tr("Закон относительного движения"), this);
    lawLabel->setBuddy(law_);
    auto* hint = new QLabel(
        tr("s — путь по ободу от точки, заданной полями, r — расстояние от оси диска по лучу "
           "через эту точку, в метрах; t — время, с. Например: sin(2*t)/2. "
           "Функции: sin cos tan asin acos atan sqrt exp ln abs, постоянная pi, степень ^."),
        this);
    hint->setWordWrap(true);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);

    auto* top = new QVBoxLayout(this);
    top->addWidget(on_);
    top->addWidget(paths);
    top->addWidget(lawLabel);
    top->addWidget(law_);
    top->addWidget(hint);
    top->addWidget(buttons);

    // Marked red, with the report as its tooltip, while the law does not read.
    form_.errorReport().setFieldWidget(kRelativeLawField, law_);

    // The signals are connected only after the widgets have their starting values, so filling them
    // in neither calls the form's setters nor emits switched.
    connect(on_, &QCheckBox::toggled, this, [this](bool on) {
        form_.setMovingPoint(on);
        updateEnabled();
        // Emitted last, so a listener finds the form already told and the widgets already enabled
        // or disabled.
        emit switched(on);
    });
    // One button is enough to watch: the two exclude each other, so any change of path toggles
    // rim_ once, to true for the rim and to false for the radius. Watching both would set the path
    // twice.
    connect(rim_, &QRadioButton::toggled, this, [this](bool rim) {
        form_.setRelativePath(rim ? RelativePath::Rim : RelativePath::Radius);
    });
    // Runs at every keystroke, so unfinished laws are passed on too: typing sin(2*t)/2 sends
    // "sin(" along the way.
    connect(law_, &QLineEdit::textChanged, this,
            [this](const QString& text) { form_.setRelativeLawText(text); });
    updateEnabled();
}

// Disabling leaves the chosen path and the law's text as they are, so they are still there when
// the option is turned on again.
void MovingPointPanel::updateEnabled() {
    const bool on = on_->isChecked();
    rim_->setEnabled(on);
    radius_->setEnabled(on);
    law_->setEnabled(on);
}

} // namespace cm
