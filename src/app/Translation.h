#pragma once

#include <QLocale>
#include <QStringList>
#include <QTranslator>

// The interface language: the first of the user's languages that the application has, English
// (the language its texts are written in) included. The application's texts and Qt's own (context
// menus, standard buttons) follow it for as long as this object lives.
class Translation {
public:
    // Takes the user's languages in order of preference, as QLocale::uiLanguages() gives them.
    explicit Translation(const QStringList& languages);
    Q_DISABLE_COPY(Translation)

    QLocale::Language language() const { return language_; }

private:
    QTranslator application_;
    QTranslator qt_;
    QLocale::Language language_ = QLocale::English;
};
