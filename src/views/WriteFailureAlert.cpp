#include "WriteFailureAlert.h"

#include "Alert.h"

#include <QCoreApplication>

void WriteFailureAlert::show(QWidget* parent, const QString& text, const QString& reason) {
    Alert::show(parent, QCoreApplication::translate("WriteFailureAlert", "Could Not Save"),
                text + QStringLiteral("\n\n") + reason);
}
