#include "SignInProgress.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

SignInProgress::SignInProgress(QWidget* window)
    : QDialog(window, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setWindowTitle(tr("Signing In"));
    // Over the window it belongs to, a sheet on macOS; without one, over the whole application.
    setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);

    auto* label = new QLabel(tr("Signing in to the App Store…"), this);
    auto* bar = new QProgressBar(this);
    bar->setRange(0, 0);
    bar->setTextVisible(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(bar);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}
