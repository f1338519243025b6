#pragma once

#include "Account.h"
#include "AccountList.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class SlowKeyringNotice;

// The layout both account forms share: three labelled entries over "Cancel" and a confirm
// button, which stays disabled while any entry is empty.
class AccountForm : public QWidget {
    Q_OBJECT
public:
    explicit AccountForm(const QString& confirmText, QWidget* parent = nullptr);

    // The entries exactly as typed.
    Account entries() const;
    void setEntries(const Account& account);

    // Saves through the change that ask() starts with the reply it is given. Until the change
    // answers, the form takes no input but Cancel, and its confirm button says so; then it shows
    // why the change was refused or failed, keeping the entries, or calls saved().
    using Ask = std::function<std::shared_ptr<ChangeTicket>(AccountList::Reply)>;
    void save(const Ask& ask, const std::function<void()>& saved);
    // Gives a save under way up, so that what is stored stays as it was. False when its change
    // has taken effect already: the form then waits for the answer, no longer offering Cancel.
    bool giveUp(AccountList& accounts);
    bool isSaving() const { return saving_ != nullptr; }

signals:
    void confirmed();
    void cancelled();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The focus comes back where it was once the saving ends.
    void showSaving(bool saving);
    // 300 wide, and as high as its contents need, at least 100.
    void fitFrame();
    // True when the entries were saved.
    bool showAnswer(const AccountList::Result& result);
    void updateConfirmButton();

    QLineEdit* customName_;
    QLineEdit* account_;
    QLineEdit* password_;
    QPushButton* confirm_;
    QPushButton* cancel_;
    // Why an entry can't be saved as it is, beside it.
    QLabel* entryProblem_;
    QWidget* frame_;
    QVBoxLayout* content_;
    // A busy indicator and "Saving…", in the text's own colour.
    QWidget* savingStatus_;
    SlowKeyringNotice* slowKeyring_;
    std::shared_ptr<ChangeTicket> saving_;
    QPointer<QWidget> focusBeforeSaving_;
};
