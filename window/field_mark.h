#pragma once
// The mark a field carries while its text does not read as a number: a red
// frame over its border, and the message as its tooltip and as its accessible
// description, so that it can be found by eye, by mouse and by a screen
// reader while its report waits or after the report was closed.

class QString;
class QWidget;

namespace cm {

// Marks `field` with `message`, or changes the message of its mark. The
// tooltip and description it had before are given back by UnmarkField.
void MarkField(QWidget* field, const QString& message);
void UnmarkField(QWidget* field);
bool IsFieldMarked(const QWidget* field);

} // namespace cm
