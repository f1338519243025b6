/*
 * Holds a stack of deletions that can still be undone, each with its own single-shot timer. An
 * offer leaves the stack either through undo(), which restores the newest, or through expire(),
 * which releases the one whose timer ran out. Both then call showLatest(), which names the new
 * last offer or hides the empty bar.
 */
#include "UndoBar.h"

#include "WriteFailureAlert.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

UndoBar::UndoBar(AccountList& accounts, QWidget* parent)
    : QFrame(parent)
    , accounts_(accounts)
    , text_(new QLabel)
    , undo_(new QPushButton(tr("Undo"))) {
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    text_->setTextFormat(Qt::PlainText);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->addWidget(text_, 1);
    layout->addWidget(undo_);
    connect(undo_, &QPushButton::clicked, this, &UndoBar::undo);
    setFocusProxy(undo_);

    // Only while the bar shows: a hidden widget's shortcuts do not fire.
    auto* undoKey = new QAction(this);
    undoKey->setShortcut(QKeySequence::Undo);
    undoKey->setShortcutContext(Qt::WindowShortcut);
    connect(undoKey, &QAction::triggered, this, &UndoBar::undo);
    addAction(undoKey);
    hide();
}

void UndoBar::offer(const AccountList::Removed& removed) {
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    // The timer doubles as the offer's identity, because indexes shift: with two offers, the
    // second moves from 1 to 0 when the first expires.
    connect(timer, &QTimer::timeout, this, [this, timer] { expire(timer); });
    timer->start(offerMilliseconds);
    offers_.append({removed, timer});
    showLatest();
}

void UndoBar::undo() {
    if (offers_.isEmpty())
        return;
    const Offer latest = offers_.takeLast();
    // Deleted before the restore starts, so that the offer cannot expire and release what is being
    // brought back.
    delete latest.timer;
    // Read before showLatest(), which may hide the bar and so take the focus from the button.
    const bool hadFocus = undo_->hasFocus();
    showLatest();
    accounts_.restore(
        latest.removed, this, [this, latest, hadFocus](const AccountList::Result& result) {
            // The offer is already gone by now, so a failure is reported but not offered again.
            // Any status other than Failed and Done passes without a word.
            if (result.status == AccountList::Result::Status::Failed)
                WriteFailureAlert::show(window(), tr("The account could not be brought back."),
                                        result.failure);
            else if (result.status == AccountList::Result::Status::Done)
                emit restored(latest.removed.position, hadFocus);
        });
}

void UndoBar::expire(QTimer* timer) {
    for (qsizetype i = 0; i < offers_.size(); ++i) {
        if (offers_[i].timer != timer)
            continue;
        accounts_.release(offers_[i].removed);
        offers_.removeAt(i);
        break;
    }
    // Deleted later, not here: this runs inside the timer's own timeout signal.
    timer->deleteLater();
    showLatest();
}

void UndoBar::showLatest() {
    if (offers_.isEmpty()) {
        hide();
        return;
    }
    const AccountList::Removed& latest = offers_.last().removed;
    text_->setText(tr("“%1” deleted").arg(latest.row.record.customName));
    undo_->setAccessibleDescription(tr("Brings back “%1”").arg(latest.row.record.customName));
    show();
}
