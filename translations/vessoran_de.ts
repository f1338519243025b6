<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>AccountForm</name>
    <message>
        <source>&amp;Custom Name</source>
        <translation>&amp;Eigener Name</translation>
    </message>
    <message>
        <source>Please enter a custom name</source>
        <translation>Eigenen Namen eingeben</translation>
    </message>
    <message>
        <source>&amp;Account</source>
        <translation>&amp;Account</translation>
    </message>
    <message>
        <source>Please enter Apple ID account</source>
        <translation>Apple-ID-Account eingeben</translation>
    </message>
    <message>
        <source>&amp;Password</source>
        <translation>&amp;Passwort</translation>
    </message>
    <message>
        <source>Please enter Apple ID password</source>
        <translation>Apple-ID-Passwort eingeben</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Duplicate Account</source>
        <translation>Doppelter Account</translation>
    </message>
    <message>
        <source>You have already added this account, please try add another account or edit this one</source>
        <translation>Diesen Account haben Sie bereits hinzugefügt. Bitte fügen Sie einen anderen Account hinzu oder bearbeiten Sie diesen.</translation>
    </message>
    <message>
        <source>The account could not be saved. Your entries are kept, so you can try again.</source>
        <translation>Der Account konnte nicht gespeichert werden. Ihre Eingaben bleiben erhalten, damit Sie es erneut versuchen können.</translation>
    </message>
    <message>
        <source>Saving…</source>
        <translation>Speichert …</translation>
    </message>
</context>
<context>
    <name>AccountListCell</name>
    <message>
        <source>Edit</source>
        <translation>Bearbeiten</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Anmelden</translation>
    </message>
    <message>
        <source>Delete account</source>
        <translation>Account löschen</translation>
    </message>
    <message>
        <source>*</source>
        <translation>*</translation>
    </message>
    <message>
        <source>Hide password</source>
        <translation>Passwort verbergen</translation>
    </message>
    <message>
        <source>Show password</source>
        <translation>Passwort zeigen</translation>
    </message>
    <message>
        <source>The account could not be deleted.</source>
        <translation>Der Account konnte nicht gelöscht werden.</translation>
    </message>
    <message>
        <source>Reading password…</source>
        <translation>Passwort wird gelesen …</translation>
    </message>
    <message>
        <source>Password not read yet</source>
        <translation>Passwort noch nicht gelesen</translation>
    </message>
    <message>
        <source>Password unavailable</source>
        <translation>Passwort nicht verfügbar</translation>
    </message>
    <message>
        <source>The system keyring kept this password back: it may be locked. It stays as it is, and is read again after your next change.</source>
        <translation>Der Schlüsselbund des Systems hat dieses Passwort zurückgehalten: Vielleicht ist er gesperrt. Es bleibt, wie es ist, und wird nach Ihrer nächsten Änderung erneut gelesen.</translation>
    </message>
    <message>
        <source>The new order of the accounts could not be saved.</source>
        <translation>Die neue Reihenfolge der Accounts konnte nicht gespeichert werden.</translation>
    </message>
    <message>
        <source>Signing In…</source>
        <translation>Meldet an …</translation>
    </message>
    <message>
        <source>Signing in to the App Store…</source>
        <translation>Anmeldung im App Store …</translation>
    </message>
    <message>
        <source>Password not shown</source>
        <translation>Passwort nicht angezeigt</translation>
    </message>
    <message>
        <source>The system keyring holds this password as data that is not text: it can&apos;t be shown, copied or typed, and stays as it is through your changes.</source>
        <translation>Der Schlüsselbund des Systems hält dieses Passwort als Daten, die kein Text sind: Es kann nicht angezeigt, kopiert oder eingetippt werden und bleibt bei Ihren Änderungen, wie es ist.</translation>
    </message>
</context>
<context>
    <name>AccountListCellAccessible</name>
    <message>
        <source>Move up</source>
        <translation>Nach oben verschieben</translation>
    </message>
    <message>
        <source>Move down</source>
        <translation>Nach unten verschieben</translation>
    </message>
</context>
<context>
    <name>AccountListView</name>
    <message>
        <source>Please add an account</source>
        <translation>Bitte einen Account hinzufügen</translation>
    </message>
    <message>
        <source>Add account</source>
        <translation>Account hinzufügen</translation>
    </message>
</context>
<context>
    <name>AccountRowMenu</name>
    <message>
        <source>Actions for “%1”</source>
        <translation>Aktionen für „%1“</translation>
    </message>
    <message>
        <source>Copy Account ID</source>
        <translation>Account-ID kopieren</translation>
    </message>
    <message>
        <source>Copy Password</source>
        <translation>Passwort kopieren</translation>
    </message>
    <message>
        <source>The system keyring kept this password back: it may be locked.</source>
        <translation>Der Schlüsselbund des Systems hat dieses Passwort zurückgehalten: Vielleicht ist er gesperrt.</translation>
    </message>
    <message>
        <source>The password is still being read.</source>
        <translation>Das Passwort wird noch gelesen.</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Bearbeiten</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Anmelden</translation>
    </message>
    <message>
        <source>Move Up</source>
        <translation>Nach oben verschieben</translation>
    </message>
    <message>
        <source>Move Down</source>
        <translation>Nach unten verschieben</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
</context>
<context>
    <name>AddAccountView</name>
    <message>
        <source>Add</source>
        <translation>Hinzufügen</translation>
    </message>
</context>
<context>
    <name>Alert</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>AppDelegate</name>
    <message>
        <source>Vessoran</source>
        <translation>Vessoran</translation>
    </message>
    <message>
        <source>The saved accounts could not be read</source>
        <translation>Die gespeicherten Accounts konnten nicht gelesen werden</translation>
    </message>
    <message>
        <source>The account list could not be saved</source>
        <translation>Die Account-Liste konnte nicht gespeichert werden</translation>
    </message>
    <message>
        <source>Your last change may not be saved</source>
        <translation>Ihre letzte Änderung ist vielleicht nicht gespeichert</translation>
    </message>
    <message>
        <source>Vessoran waited %1 seconds for your last change to the account list to be written to disk, and quits before that was done. The next start shows the list either with that change or as it was before it.</source>
        <translation>Vessoran hat %1 Sekunden darauf gewartet, dass Ihre letzte Änderung an der Account-Liste auf die Festplatte geschrieben wird, und wird beendet, bevor das geschehen ist. Beim nächsten Start zeigt Vessoran die Liste entweder mit dieser Änderung oder so, wie sie vorher war.</translation>
    </message>
    <message>
        <source>Your last change could not be saved</source>
        <translation>Ihre letzte Änderung konnte nicht gespeichert werden</translation>
    </message>
    <message>
        <source>Vessoran waited %1 seconds for the system keyring to save your last change to the account list, and quits without it. The list stays as it was before that change.</source>
        <translation>Vessoran hat %1 Sekunden darauf gewartet, dass der Schlüsselbund des Systems Ihre letzte Änderung an der Account-Liste speichert, und wird ohne sie beendet. Die Liste bleibt, wie sie vor dieser Änderung war.</translation>
    </message>
    <message>
        <source>The account list could not be saved in %1, so the passwords stored in that file stay there for now. Check that the file and its folder can be written to: Vessoran tries again when you change the list or start it again.</source>
        <translation>Die Account-Liste konnte nicht in %1 gespeichert werden, daher bleiben die Passwörter, die in dieser Datei stehen, vorerst dort. Prüfen Sie, ob die Datei und ihr Ordner beschrieben werden können: Vessoran versucht es erneut, wenn Sie die Liste ändern oder Vessoran neu starten.</translation>
    </message>
    <message>
        <source>The saved account list could not be read, so Vessoran starts with an empty list. A copy of the saved list is kept in %1.</source>
        <translation>Die gespeicherte Account-Liste konnte nicht gelesen werden, daher beginnt Vessoran mit einer leeren Liste. Eine Kopie der gespeicherten Liste liegt in %1.</translation>
    </message>
    <message>
        <source>The saved account list could not be read, so Vessoran starts with an empty list. The saved list is still in %1, under “accounts”.</source>
        <translation>Die gespeicherte Account-Liste konnte nicht gelesen werden, daher beginnt Vessoran mit einer leeren Liste. Die gespeicherte Liste steht weiterhin in %1 unter „accounts“.</translation>
    </message>
    <message>
        <source>The record of passwords to remove could not be read</source>
        <translation>Die Liste der zu entfernenden Passwörter konnte nicht gelesen werden</translation>
    </message>
    <message>
        <source>The record of the passwords still to remove from the system keyring could not be read. It was moved to %1, and the account IDs that could be read from it are kept.</source>
        <translation>Die Liste der Passwörter, die noch aus dem Schlüsselbund des Systems entfernt werden müssen, konnte nicht gelesen werden. Sie wurde nach %1 verschoben, und die Account-IDs, die sich aus ihr lesen ließen, bleiben erhalten.</translation>
    </message>
</context>
<context>
    <name>ApplicationLifecycle</name>
    <message>
        <source>Vessoran is not responding</source>
        <translation>Vessoran antwortet nicht</translation>
    </message>
    <message>
        <source>Vessoran is already running but not responding; wait for it, or end it, and then start Vessoran again.</source>
        <translation>Vessoran läuft bereits, antwortet aber nicht; warten Sie darauf oder beenden Sie es, und starten Sie Vessoran dann erneut.</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>The saved account list in %1 could not be read, and is left as it is.</source>
        <translation>Die gespeicherte Account-Liste in %1 konnte nicht gelesen werden und bleibt, wie sie ist.</translation>
    </message>
    <message>
        <source>The system keyring holds no password for “%1”. Give the account its password in Vessoran&apos;s window, then try again.</source>
        <translation>Der Schlüsselbund des Systems enthält kein Passwort für „%1“. Geben Sie dem Account im Fenster von Vessoran sein Passwort und versuchen Sie es dann erneut.</translation>
    </message>
    <message>
        <source>The password for “%1” could not be read: the system keyring cannot be reached.</source>
        <translation>Das Passwort für „%1“ konnte nicht gelesen werden: Der Schlüsselbund des Systems ist nicht erreichbar.</translation>
    </message>
    <message>
        <source>The password for “%1” could not be read: the system keyring did not answer in time.</source>
        <translation>Das Passwort für „%1“ konnte nicht gelesen werden: Der Schlüsselbund des Systems hat nicht rechtzeitig geantwortet.</translation>
    </message>
    <message>
        <source>The password for “%1” could not be read: the system keyring kept it back, and may be locked. Unlock it, then try again.</source>
        <translation>Das Passwort für „%1“ konnte nicht gelesen werden: Der Schlüsselbund des Systems hat es zurückgehalten und ist vielleicht gesperrt. Entsperren Sie ihn und versuchen Sie es dann erneut.</translation>
    </message>
    <message>
        <source>No account in the list has the ID or the name “%1”.</source>
        <translation>Kein Account der Liste hat die ID oder den Namen „%1“.</translation>
    </message>
    <message>
        <source>Several accounts are named “%1”: %2. Give the account ID of the one to sign in to.</source>
        <translation>Mehrere Accounts heißen „%1“: %2. Geben Sie die Account-ID desjenigen an, bei dem die Anmeldung erfolgen soll.</translation>
    </message>
    <message>
        <source>The system keyring said: %1</source>
        <translation>Der Schlüsselbund des Systems meldete: %1</translation>
    </message>
    <message>
        <source>“%1 --help” lists the options.</source>
        <translation>„%1 --help“ zeigt die Optionen.</translation>
    </message>
</context>
<context>
    <name>CommandLineOptions</name>
    <message>
        <source>Print the accounts in their order, one a line: the name, a tab, the account ID.</source>
        <translation>Die Accounts in ihrer Reihenfolge ausgeben, einen je Zeile: den Namen, einen Tabulator, die Account-ID.</translation>
    </message>
    <message>
        <source>With --list, print them as a JSON array of objects with &quot;customName&quot; and &quot;account&quot;.</source>
        <translation>Mit --list als JSON-Array von Objekten mit &quot;customName&quot; und &quot;account&quot; ausgeben.</translation>
    </message>
    <message>
        <source>Sign the App Store in to ACCOUNT, an account ID or the name of one account.</source>
        <translation>Den App Store bei ACCOUNT anmelden, einer Account-ID oder dem Namen eines Accounts.</translation>
    </message>
    <message>
        <source>Keeps your App Store accounts and signs the App Store in to them. Started without options, it opens its window. No password is ever printed or taken from the command line: it comes from the system&apos;s credential store.</source>
        <translation>Verwahrt Ihre App-Store-Accounts und meldet den App Store bei ihnen an. Ohne Optionen gestartet, öffnet es sein Fenster. Kein Passwort wird je ausgegeben oder von der Befehlszeile genommen: Es kommt aus dem Schlüsselbund des Systems.</translation>
    </message>
    <message>
        <source>Unexpected argument “%1”.</source>
        <translation>Unerwartetes Argument „%1“.</translation>
    </message>
    <message>
        <source>--list and --sign-in can&apos;t be given together.</source>
        <translation>--list und --sign-in können nicht zusammen angegeben werden.</translation>
    </message>
    <message>
        <source>--json goes with --list.</source>
        <translation>--json gehört zu --list.</translation>
    </message>
    <message>
        <source>--sign-in takes one account.</source>
        <translation>--sign-in nimmt einen Account.</translation>
    </message>
    <message>
        <source>Nothing to do: give --list or --sign-in ACCOUNT.</source>
        <translation>Nichts zu tun: Geben Sie --list oder --sign-in ACCOUNT an.</translation>
    </message>
</context>
<context>
    <name>ContentView</name>
    <message>
        <source>Made with</source>
        <translation>Gemacht mit</translation>
    </message>
    <message>
        <source>by</source>
        <translation>von</translation>
    </message>
    <message>
        <source>Dorvath</source>
        <translation>Dorvath</translation>
    </message>
    <message>
        <source>-</source>
        <translation>-</translation>
    </message>
    <message>
        <source>v%1(%2)</source>
        <translation>v%1(%2)</translation>
    </message>
    <message>
        <source>The new order of the accounts could not be saved.</source>
        <translation>Die neue Reihenfolge der Accounts konnte nicht gespeichert werden.</translation>
    </message>
</context>
<context>
    <name>EditAccountView</name>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
</context>
<context>
    <name>RowRefusal</name>
    <message>
        <source>The password is still being read.</source>
        <translation>Das Passwort wird noch gelesen.</translation>
    </message>
    <message>
        <source>The system keyring kept this password back: it may be locked.</source>
        <translation>Der Schlüsselbund des Systems hat dieses Passwort zurückgehalten: Vielleicht ist er gesperrt.</translation>
    </message>
    <message>
        <source>The system keyring holds this password as data that is not text: it can&apos;t be shown, copied or typed.</source>
        <translation>Der Schlüsselbund des Systems hält dieses Passwort als Daten, die kein Text sind: Es kann nicht angezeigt, kopiert oder eingetippt werden.</translation>
    </message>
    <message>
        <source>The account ID holds a character that signing in can&apos;t type, such as a line break or a tab.</source>
        <translation>Die Account-ID enthält ein Zeichen, das die Anmeldung nicht eintippen kann, etwa einen Zeilenumbruch oder einen Tabulator.</translation>
    </message>
    <message>
        <source>The password holds a character that signing in can&apos;t type, such as a line break or a tab.</source>
        <translation>Das Passwort enthält ein Zeichen, das die Anmeldung nicht eintippen kann, etwa einen Zeilenumbruch oder einen Tabulator.</translation>
    </message>
</context>
<context>
    <name>SlowKeyringNotice</name>
    <message>
        <source>The system keyring has not answered yet: it may be locked, asking for its password in another window, or busy.</source>
        <translation>Der Schlüsselbund des Systems hat noch nicht geantwortet: Vielleicht ist er gesperrt, fragt in einem anderen Fenster nach seinem Passwort oder ist beschäftigt.</translation>
    </message>
</context>
<context>
    <name>UndoBar</name>
    <message>
        <source>Undo</source>
        <translation>Rückgängig</translation>
    </message>
    <message>
        <source>The account could not be brought back.</source>
        <translation>Der Account konnte nicht wiederhergestellt werden.</translation>
    </message>
    <message>
        <source>“%1” deleted</source>
        <translation>„%1“ gelöscht</translation>
    </message>
    <message>
        <source>Brings back “%1”</source>
        <translation>Stellt „%1“ wieder her</translation>
    </message>
</context>
<context>
    <name>Vessoran</name>
    <message>
        <source>Sorry, some errors occured. :(</source>
        <translation>Leider ist ein Fehler aufgetreten. :(</translation>
    </message>
    <message>
        <source>Please try again.</source>
        <translation>Bitte versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Vessoran may not control this computer yet.</source>
        <translation>Vessoran darf diesen Computer noch nicht steuern.</translation>
    </message>
    <message>
        <source>To type the account ID and password into the App Store, Vessoran needs the Accessibility permission. Turn on Vessoran in System Settings › Privacy &amp; Security › Accessibility, then press Login again.</source>
        <translation>Um Apple-ID und Passwort in den App Store einzugeben, braucht Vessoran die Berechtigung für Bedienungshilfen. Schalten Sie Vessoran unter Systemeinstellungen › Datenschutz &amp; Sicherheit › Bedienungshilfen ein und klicken Sie dann erneut auf „Anmelden“.</translation>
    </message>
    <message>
        <source>Vessoran may not control “System Events” yet.</source>
        <translation>Vessoran darf „System Events“ noch nicht steuern.</translation>
    </message>
    <message>
        <source>To open the App Store&apos;s sign-in sheet, Vessoran needs to control “System Events” and “App Store”. Turn both on under Vessoran in System Settings › Privacy &amp; Security › Automation, then press Login again.</source>
        <translation>Um das Anmeldefenster des App Store zu öffnen, muss Vessoran „System Events“ und „App Store“ steuern dürfen. Schalten Sie beide unter Vessoran in Systemeinstellungen › Datenschutz &amp; Sicherheit › Automation ein und klicken Sie dann erneut auf „Anmelden“.</translation>
    </message>
    <message>
        <source>Open System Settings</source>
        <translation>Systemeinstellungen öffnen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Signing in needs the App Store of macOS.</source>
        <translation>Zum Anmelden wird der App Store von macOS gebraucht.</translation>
    </message>
    <message>
        <source>This computer has no App Store to sign in to. To use an account&apos;s password elsewhere, choose “Copy Password” from the account&apos;s context menu in the list.</source>
        <translation>Auf diesem Computer gibt es keinen App Store, in dem Sie sich anmelden könnten. Um das Passwort eines Accounts anderswo zu verwenden, wählen Sie im Kontextmenü des Accounts in der Liste „Passwort kopieren“.</translation>
    </message>
</context>
<context>
    <name>WriteFailureAlert</name>
    <message>
        <source>Could Not Save</source>
        <translation>Speichern nicht möglich</translation>
    </message>
    <message>
        <source>the system keyring is locked</source>
        <translation>der Schlüsselbund des Systems ist gesperrt</translation>
    </message>
    <message>
        <source>The password for “%1” could not be saved: %2.</source>
        <translation>Das Passwort für „%1“ konnte nicht gespeichert werden: %2.</translation>
    </message>
    <message>
        <source>The password for “%1” was not changed, because the one saved now could not be read first: %2.</source>
        <translation>Das Passwort für „%1“ wurde nicht geändert, weil das jetzt gespeicherte nicht zuvor gelesen werden konnte: %2.</translation>
    </message>
    <message>
        <source>The preferences file %1 could not be saved to disk.</source>
        <translation>Die Einstellungsdatei %1 konnte nicht auf die Festplatte geschrieben werden.</translation>
    </message>
    <message>
        <source>The saved account list could not be read, and a copy of it could not be kept in %1, so it was left in place.</source>
        <translation>Die gespeicherte Account-Liste konnte nicht gelesen werden, und in %1 konnte keine Kopie angelegt werden. Sie wurde daher unverändert gelassen.</translation>
    </message>
    <message>
        <source>The preferences file %1 could not be written.</source>
        <translation>Die Einstellungsdatei %1 konnte nicht geschrieben werden.</translation>
    </message>
    <message>
        <source>the system keyring cannot be reached</source>
        <translation>der Schlüsselbund des Systems ist nicht erreichbar</translation>
    </message>
    <message>
        <source>the system keyring did not answer in time</source>
        <translation>der Schlüsselbund des Systems hat nicht rechtzeitig geantwortet</translation>
    </message>
    <message>
        <source>the system keyring refused it</source>
        <translation>der Schlüsselbund des Systems hat es abgelehnt</translation>
    </message>
    <message>
        <source>The account ID holds a NUL character, which the system keyring can&apos;t store.</source>
        <translation>Die Account-ID enthält ein NUL-Zeichen, das der Schlüsselbund des Systems nicht speichern kann.</translation>
    </message>
    <message>
        <source>The password holds a NUL character, which the system keyring can&apos;t store.</source>
        <translation>Das Passwort enthält ein NUL-Zeichen, das der Schlüsselbund des Systems nicht speichern kann.</translation>
    </message>
    <message>
        <source>The account ID holds a control character, such as a line break or a tab, which signing in can&apos;t type.</source>
        <translation>Die Account-ID enthält ein Steuerzeichen, etwa einen Zeilenumbruch oder einen Tabulator, das die Anmeldung nicht eintippen kann.</translation>
    </message>
    <message>
        <source>The password holds a control character, such as a line break or a tab, which signing in can&apos;t type.</source>
        <translation>Das Passwort enthält ein Steuerzeichen, etwa einen Zeilenumbruch oder einen Tabulator, das die Anmeldung nicht eintippen kann.</translation>
    </message>
    <message>
        <source>The account ID holds a character that is not valid Unicode text.</source>
        <translation>Die Account-ID enthält ein Zeichen, das kein gültiger Unicode-Text ist.</translation>
    </message>
    <message>
        <source>The password holds a character that is not valid Unicode text.</source>
        <translation>Das Passwort enthält ein Zeichen, das kein gültiger Unicode-Text ist.</translation>
    </message>
    <message>
        <source>The record of the passwords still to remove, %1, could not be saved.</source>
        <translation>Die Liste der noch zu entfernenden Passwörter, %1, konnte nicht gespeichert werden.</translation>
    </message>
</context>
</TS>
