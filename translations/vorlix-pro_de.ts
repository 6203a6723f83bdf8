<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="en">
<context>
    <name>AboutBox</name>
    <message>
        <source>About</source>
        <translation>Über</translation>
    </message>
    <message>
        <source>License: GNU GPL 3 or later</source>
        <translation>Lizenz: GNU GPL 3 oder neuer</translation>
    </message>
    <message>
        <source>By the Vorlix Pro team</source>
        <translation>Vom Vorlix-Pro-Team</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>CarnivalOptions</name>
    <message>
        <source>There is no response from the website, check your internet connection</source>
        <translation>Die Website antwortet nicht. Bitte prüfen Sie Ihre Internetverbindung.</translation>
    </message>
    <message>
        <source>no carnival</source>
        <translation>kein Karneval</translation>
    </message>
    <message>
        <source>Error in AddCarnival()</source>
        <translation>Fehler in AddCarnival()</translation>
    </message>
    <message>
        <source>Nothing was added: choose a carnival in the form first.</source>
        <translation>Es wurde nichts hinzugefügt: Wählen Sie zuerst im Formular einen Karneval aus.</translation>
    </message>
    <message>
        <source>This carnival is already in the list</source>
        <translation>Dieser Karneval ist bereits in der Liste</translation>
    </message>
    <message>
        <source>Nothing was added: %2 does not offer the category &quot;%1&quot;.

Choose one of its own categories, or &quot;No category&quot;.</source>
        <translation>Es wurde nichts hinzugefügt: %2 bietet die Kategorie „%1“ nicht an.

Wählen Sie eine seiner eigenen Kategorien oder „No category“.</translation>
    </message>
    <message>
        <source>Nothing was added: the form no longer offers %1.</source>
        <translation>Es wurde nichts hinzugefügt: Das Formular bietet %1 nicht mehr an.</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>Vorlix Pro submits a blog post to many blog carnivals. LIST.bcl opens that carnival list at start.</source>
        <translation>Vorlix Pro reicht einen Blogbeitrag bei vielen Blog-Karnevals ein. LIST.bcl öffnet diese Karnevalliste beim Start.</translation>
    </message>
    <message>
        <source>Start the local carnival directory and work against it.</source>
        <translation>Das lokale Karnevalverzeichnis starten und damit arbeiten.</translation>
    </message>
    <message>
        <source>Use the carnival directory at URL (scheme, host and port).</source>
        <translation>Das Karnevalverzeichnis unter URL verwenden (Schema, Host und Port).</translation>
    </message>
    <message>
        <source>Look for updates in the control file at URL.</source>
        <translation>Aktualisierungen in der Steuerdatei unter URL suchen.</translation>
    </message>
    <message>
        <source>Accept only updates signed with this Ed25519 public key.</source>
        <translation>Nur Aktualisierungen annehmen, die mit diesem öffentlichen Ed25519-Schlüssel signiert sind.</translation>
    </message>
    <message>
        <source>Submit the post to every carnival of LIST.bcl without a window.</source>
        <translation>Den Beitrag ohne Fenster bei jedem Karneval aus LIST.bcl einreichen.</translation>
    </message>
    <message>
        <source>The post&apos;s address, for --submit.</source>
        <translation>Die Adresse des Beitrags, für --submit.</translation>
    </message>
    <message>
        <source>Fill the form field NAME with VALUE, for --submit (repeatable).</source>
        <translation>Das Formularfeld NAME mit VALUE füllen, für --submit (wiederholbar).</translation>
    </message>
    <message>
        <source>Show this help and end.</source>
        <translation>Diese Hilfe zeigen und beenden.</translation>
    </message>
    <message>
        <source>Show the program&apos;s version and end.</source>
        <translation>Die Version des Programms zeigen und beenden.</translation>
    </message>
    <message>
        <source>The carnival list to open.</source>
        <translation>Die zu öffnende Karnevalliste.</translation>
    </message>
    <message>
        <source>With --submit, send again to the carnivals already done or whose outcome is unknown.</source>
        <translation>Mit --submit erneut an die Karnevals senden, die den Beitrag schon haben oder deren Ergebnis unbekannt ist.</translation>
    </message>
    <message>
        <source>With --submit, start a run of more than 1000 carnivals.</source>
        <translation>Mit --submit einen Lauf mit mehr als 1000 Karnevals starten.</translation>
    </message>
    <message>
        <source>Print what the update address offers and whether it would be installed, without a window; exit 0 when an update is offered, 1 when none, 2 on error.</source>
        <translation>Ohne Fenster ausgeben, was die Update-Adresse anbietet und ob es installiert würde; Exit-Code 0, wenn ein Update angeboten wird, 1, wenn keines, 2 bei einem Fehler.</translation>
    </message>
    <message>
        <source>Exit codes of --submit:
  0    every carnival was submitted or skipped
  1    some carnivals failed
  2    bad input: the list, the permalink, the directory out of reach
  3    the submission history cannot record the run, another run holds it, or it was started anew (--resubmit sends anyway): nothing more was sent
  4    the outcome of a submission is unknown (this run or an earlier one): check the directory; --resubmit sends again
  129, 130, 143  the run was ended by SIGHUP, SIGINT or SIGTERM
</source>
        <translation>Exit-Codes von --submit:
  0    jeder Karneval wurde eingereicht oder übersprungen
  1    einige Karnevals sind fehlgeschlagen
  2    ungültige Eingabe: die Liste, der Permalink, das Verzeichnis nicht erreichbar
  3    der Einreichungsverlauf kann den Lauf nicht aufzeichnen, ein anderer Lauf hält ihn, oder er wurde neu begonnen (--resubmit sendet trotzdem): es wurde nichts mehr gesendet
  4    das Ergebnis einer Einreichung ist unbekannt (in diesem oder einem früheren Lauf): prüfen Sie das Verzeichnis; --resubmit sendet erneut
  129, 130, 143  der Lauf wurde durch SIGHUP, SIGINT oder SIGTERM beendet
</translation>
    </message>
    <message>
        <source>With --submit, also show the browser engine&apos;s own messages.</source>
        <translation>Mit --submit auch die eigenen Meldungen der Browser-Engine zeigen.</translation>
    </message>
    <message>
        <source>--%1 needs an http:// or https:// address</source>
        <translation>--%1 braucht eine http://- oder https://-Adresse</translation>
    </message>
    <message>
        <source>--field needs NAME=VALUE, not &quot;%1&quot;</source>
        <translation>--field braucht NAME=VALUE, nicht „%1“</translation>
    </message>
    <message>
        <source>--submit names the list; give no other list file</source>
        <translation>--submit nennt die Liste; geben Sie keine weitere Listendatei an</translation>
    </message>
    <message>
        <source>Only one list file can be opened at a time</source>
        <translation>Es kann immer nur eine Listendatei geöffnet werden</translation>
    </message>
    <message>
        <source>--permalink, --field, --resubmit, --yes and --verbose go with --submit</source>
        <translation>--permalink, --field, --resubmit, --yes und --verbose gelten nur zusammen mit --submit</translation>
    </message>
</context>
<context>
    <name>CurlSession</name>
    <message>
        <source>No data received for %1 seconds</source>
        <translation>%1 Sekunden lang keine Daten empfangen</translation>
    </message>
</context>
<context>
    <name>DesktopNotifier</name>
    <message>
        <source>Vorlix Pro: %1 submitted, %2 refused, %3 unknown</source>
        <translation>Vorlix Pro: %1 eingereicht, %2 abgelehnt, %3 unbekannt</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Anzeigen</translation>
    </message>
</context>
<context>
    <name>HistoryModel</name>
    <message>
        <source>Carnival</source>
        <translation>Karneval</translation>
    </message>
    <message>
        <source>Category</source>
        <translation>Kategorie</translation>
    </message>
    <message>
        <source>Outcome</source>
        <translation>Ergebnis</translation>
    </message>
    <message>
        <source>Reason</source>
        <translation>Grund</translation>
    </message>
    <message>
        <source>HTTP status</source>
        <translation>HTTP-Status</translation>
    </message>
    <message>
        <source>Permalink</source>
        <translation>Permalink</translation>
    </message>
    <message>
        <source>Post title</source>
        <translation>Titel des Beitrags</translation>
    </message>
    <message>
        <source>Carnival ref</source>
        <translation>Karneval-Nr.</translation>
    </message>
    <message>
        <source>Category ref</source>
        <translation>Kategorie-Nr.</translation>
    </message>
    <message>
        <source>List file</source>
        <translation>Listendatei</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Zeit</translation>
    </message>
    <message>
        <source>Directory&apos;s words</source>
        <translation>Worte des Verzeichnisses</translation>
    </message>
    <message>
        <source>Answer page</source>
        <translation>Antwortseite</translation>
    </message>
    <message>
        <source>Answer address</source>
        <translation>Antwortadresse</translation>
    </message>
    <message>
        <source>submitted</source>
        <translation>eingereicht</translation>
    </message>
    <message>
        <source>failed</source>
        <translation>fehlgeschlagen</translation>
    </message>
    <message>
        <source>skipped</source>
        <translation>übersprungen</translation>
    </message>
    <message>
        <source>refused</source>
        <translation>abgelehnt</translation>
    </message>
    <message>
        <source>outcome unknown</source>
        <translation>Ergebnis unbekannt</translation>
    </message>
    <message>
        <source>Answer copy</source>
        <translation>Kopie der Antwort</translation>
    </message>
</context>
<context>
    <name>HistoryWindow</name>
    <message>
        <source>Submission History</source>
        <translation>Verlauf der Einreichungen</translation>
    </message>
    <message>
        <source>Filter:</source>
        <translation>Filter:</translation>
    </message>
    <message>
        <source>Permalink, carnival or post title</source>
        <translation>Permalink, Karneval oder Titel des Beitrags</translation>
    </message>
    <message>
        <source>Export CSV...</source>
        <translation>Als CSV exportieren...</translation>
    </message>
    <message>
        <source>Submission attempts</source>
        <translation>Einreichungsversuche</translation>
    </message>
    <message>
        <source>The submission history is not available.</source>
        <translation>Der Verlauf der Einreichungen ist nicht verfügbar.</translation>
    </message>
    <message>
        <source>%1+ attempts</source>
        <translation>%1+ Versuche</translation>
    </message>
    <message>
        <source>1 attempt</source>
        <translation>1 Versuch</translation>
    </message>
    <message>
        <source>%1 attempts</source>
        <translation>%1 Versuche</translation>
    </message>
    <message>
        <source>Export Submission History</source>
        <translation>Verlauf der Einreichungen exportieren</translation>
    </message>
    <message>
        <source>CSV files</source>
        <translation>CSV-Dateien</translation>
    </message>
    <message>
        <source>The history could not be exported: </source>
        <translation>Der Verlauf konnte nicht exportiert werden: </translation>
    </message>
    <message>
        <source>%1 already exists.
Do you want to replace it?</source>
        <translation>%1 existiert bereits.
Möchten Sie die Datei ersetzen?</translation>
    </message>
    <message>
        <source>The history was exported to
</source>
        <translation>Der Verlauf wurde exportiert nach
</translation>
    </message>
    <message>
        <source>Open Answer Copy</source>
        <translation>Kopie der Antwort öffnen</translation>
    </message>
    <message>
        <source>No copy of this answer was saved.</source>
        <translation>Von dieser Antwort wurde keine Kopie gespeichert.</translation>
    </message>
    <message>
        <source>The copy of this answer is no longer kept: only the last runs keep their copies.</source>
        <translation>Die Kopie dieser Antwort wird nicht mehr aufbewahrt: nur die letzten Durchläufe behalten ihre Kopien.</translation>
    </message>
    <message>
        <source>The copy of this answer could not be opened: %1</source>
        <translation>Die Kopie dieser Antwort konnte nicht geöffnet werden: %1</translation>
    </message>
</context>
<context>
    <name>InactiveCheck</name>
    <message>
        <source>There is no response from the website, check your internet connection</source>
        <translation>Die Website antwortet nicht. Bitte prüfen Sie Ihre Internetverbindung.</translation>
    </message>
    <message>
        <source>Nothing in List</source>
        <translation>Die Liste ist leer</translation>
    </message>
    <message>
        <source>All carnivals are current</source>
        <translation>Alle Karnevals sind aktuell</translation>
    </message>
    <message>
        <source>VorlixPro v3 - Inactive Carnivals</source>
        <translation>VorlixPro v3 - Inaktive Karnevals</translation>
    </message>
    <message>
        <source>The website appears to be offline, or has not finished loading

Check your internet connection</source>
        <translation>Die Website scheint offline zu sein oder ist noch nicht fertig geladen.

Bitte prüfen Sie Ihre Internetverbindung.</translation>
    </message>
    <message>
        <source>Found %1 carnivals that are no longer valid: 

%2
Would you like to remove them from your list?</source>
        <translation>%1 Karnevals gefunden, die nicht mehr gültig sind: 

%2
Möchten Sie sie aus Ihrer Liste entfernen?</translation>
    </message>
</context>
<context>
    <name>ListFile</name>
    <message>
        <source>Cannot open file</source>
        <translation>Fehler beim Öffnen der Datei</translation>
    </message>
    <message>
        <source>Cannot read file</source>
        <translation>Fehler beim Lesen der Datei</translation>
    </message>
    <message>
        <source>Cannot create file</source>
        <translation>Fehler beim Anlegen der Datei</translation>
    </message>
    <message>
        <source>Cannot write file</source>
        <translation>Fehler beim Schreiben der Datei</translation>
    </message>
</context>
<context>
    <name>ListFiles</name>
    <message>
        <source>Saved %1 (%2 carnivals)</source>
        <translation>%1 gespeichert (%2 Karnevals)</translation>
    </message>
    <message>
        <source>Blog Carnival List (*.bcl)</source>
        <translation>Blog-Karnevalliste (*.bcl)</translation>
    </message>
    <message>
        <source>All Files (*.*)</source>
        <translation>Alle Dateien (*.*)</translation>
    </message>
    <message>
        <source>All files (*.*)</source>
        <translation>Alle Dateien (*.*)</translation>
    </message>
    <message>
        <source>You are using an list from a previous version of VorlixPro
Would you like to convert to the new format now?</source>
        <translation>Sie verwenden eine Liste aus einer früheren Version von VorlixPro.
Möchten Sie sie jetzt in das neue Format umwandeln?</translation>
    </message>
    <message>
        <source>Open Blog Carnival List</source>
        <translation>Blog-Karnevalliste öffnen</translation>
    </message>
    <message>
        <source>the current list</source>
        <translation>der aktuellen Liste</translation>
    </message>
    <message>
        <source>Save file</source>
        <translation>Datei speichern</translation>
    </message>
    <message>
        <source>%1 already exists.
Do you want to replace it?</source>
        <translation>%1 existiert bereits.
Möchten Sie die Datei ersetzen?</translation>
    </message>
    <message>
        <source>Save changes to %1?</source>
        <translation>Änderungen an %1 speichern?</translation>
    </message>
    <message>
        <source>the new list</source>
        <translation>der neuen Liste</translation>
    </message>
</context>
<context>
    <name>ListOutcomes</name>
    <message>
        <source>submitted</source>
        <translation>eingereicht</translation>
    </message>
    <message>
        <source>refused</source>
        <translation>abgelehnt</translation>
    </message>
    <message>
        <source>failed</source>
        <translation>fehlgeschlagen</translation>
    </message>
    <message>
        <source>skipped</source>
        <translation>übersprungen</translation>
    </message>
    <message>
        <source>outcome unknown</source>
        <translation>Ergebnis unbekannt</translation>
    </message>
    <message>
        <source>%1 %2</source>
        <translation>%1 %2</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
</context>
<context>
    <name>MainController</name>
    <message>
        <source>Vorlix Pro Blog Carnival Submitter - Copyright (c) Vorlix Software. License: GNU GPL 3 or later.</source>
        <translation>Vorlix Pro (Einreichung bei Blog-Karnevals) - Copyright (c) Vorlix Software. Lizenz: GNU GPL 3 oder neuer.</translation>
    </message>
    <message>
        <source>F1 Pressed</source>
        <translation>F1 gedrückt</translation>
    </message>
    <message>
        <source>Are you sure you want to clear the list?

Changes are not permanent until you click &quot;Save&quot;</source>
        <translation>Möchten Sie die Liste wirklich leeren?

Die Änderungen werden erst dauerhaft, wenn Sie auf „Speichern“ klicken</translation>
    </message>
    <message>
        <source>No program could open the help document.

Open it by hand:
</source>
        <translation>Kein Programm konnte das Hilfedokument öffnen.

Öffnen Sie es von Hand:
</translation>
    </message>
    <message>
        <source>The VorlixPro help file does not exist<byte value="xd"/>
You may need to reinstall VorlixPro</source>
        <translation>Die Hilfedatei von VorlixPro ist nicht vorhanden<byte value="xd"/>
Möglicherweise müssen Sie VorlixPro neu installieren</translation>
    </message>
    <message>
        <source>No web browser could open the page.

Open this address by hand:
</source>
        <translation>Kein Webbrowser konnte die Seite öffnen.

Öffnen Sie diese Adresse von Hand:
</translation>
    </message>
    <message>
        <source>Version </source>
        <translation>Version </translation>
    </message>
    <message>
        <source>Couldn&apos;t convert the EmbeddedWB1.Document to an IHTMLDocument2</source>
        <translation>EmbeddedWB1.Document konnte nicht in ein IHTMLDocument2 umgewandelt werden</translation>
    </message>
    <message>
        <source>Couldn&apos;t convert the WebBrowser2.Document to an IHTMLDocument2</source>
        <translation>WebBrowser2.Document konnte nicht in ein IHTMLDocument2 umgewandelt werden</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Carnival submission form</source>
        <translation>Einreichungsformular des Blog-Karnevals</translation>
    </message>
    <message>
        <source>Carnival form for the new list</source>
        <translation>Karnevalsformular für die neue Liste</translation>
    </message>
    <message>
        <source>Submit to Blog Carnivals</source>
        <translation>Bei Blog-Karnevals einreichen</translation>
    </message>
    <message>
        <source>Create a New List</source>
        <translation>Neue Liste anlegen</translation>
    </message>
    <message>
        <source>%v of %m</source>
        <translation>%v von %m</translation>
    </message>
    <message>
        <source>Submission progress</source>
        <translation>Fortschritt der Einreichung</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;Open List...</source>
        <translation>Liste ö&amp;ffnen...</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Speichern</translation>
    </message>
    <message>
        <source>Save &amp;As...</source>
        <translation>Speichern &amp;unter...</translation>
    </message>
    <message>
        <source>Submission &amp;History...</source>
        <translation>&amp;Verlauf der Einreichungen...</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>&amp;FAQs</source>
        <translation>Häufige &amp;Fragen</translation>
    </message>
    <message>
        <source>Using &amp;Vorlix Pro Video Tutorial</source>
        <translation>&amp;Videoanleitung zu Vorlix Pro</translation>
    </message>
    <message>
        <source>Manually Check for &amp;Updates</source>
        <translation>Nach &amp;Aktualisierungen suchen</translation>
    </message>
    <message>
        <source>Leave a &amp;Testimonial</source>
        <translation>&amp;Erfahrungsbericht schreiben</translation>
    </message>
    <message>
        <source>&amp;Internet Business Blog</source>
        <translation>&amp;Internet-Business-Blog</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>Ü&amp;ber</translation>
    </message>
    <message>
        <source>Current List</source>
        <translation>Aktuelle Liste</translation>
    </message>
    <message>
        <source>Open List</source>
        <translation>Liste öffnen</translation>
    </message>
    <message>
        <source>Add Item</source>
        <translation>Hinzufügen</translation>
    </message>
    <message>
        <source>Delete Item</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Clear List</source>
        <translation>Liste leeren</translation>
    </message>
    <message>
        <source>Blog Carnivals</source>
        <translation>Blog-Karnevals</translation>
    </message>
    <message>
        <source>Category</source>
        <translation>Kategorie</translation>
    </message>
    <message>
        <source>Quick Finder</source>
        <translation>Schnellsuche</translation>
    </message>
    <message>
        <source>Quickly find carnivals related to your keyword</source>
        <translation>Karnevals zu Ihrem Stichwort schnell finden</translation>
    </message>
    <message>
        <source>Check Inactives</source>
        <translation>Inaktive prüfen</translation>
    </message>
    <message>
        <source>Check for expired carnivals in your list</source>
        <translation>Abgelaufene Karnevals in Ihrer Liste suchen</translation>
    </message>
    <message>
        <source>Manual Submit</source>
        <translation>Einzeln senden</translation>
    </message>
    <message>
        <source>Submit one selected carnival at a time</source>
        <translation>Jeweils den ausgewählten Karneval einreichen</translation>
    </message>
    <message>
        <source>Auto Submit</source>
        <translation>Alle senden</translation>
    </message>
    <message>
        <source>Automatically submit, starting from any point in your list</source>
        <translation>Automatisch einreichen, ab jeder beliebigen Zeile Ihrer Liste</translation>
    </message>
    <message>
        <source>Current List:</source>
        <translation>Aktuelle Liste:</translation>
    </message>
    <message>
        <source>Change Category</source>
        <translation>Neue Kategorie</translation>
    </message>
    <message>
        <source>List Size:</source>
        <translation>Listengröße:</translation>
    </message>
    <message>
        <source>Auto Submitting</source>
        <translation>Sendet automatisch</translation>
    </message>
    <message>
        <source>(Press Esc to Abort)</source>
        <translation>(Abbrechen mit Esc)</translation>
    </message>
    <message>
        <source>Blog Carnival</source>
        <translation>Blog-Karneval</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Hinzufügen</translation>
    </message>
    <message>
        <source>Save List</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Total Added:</source>
        <translation>Hinzugefügt:</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <source>Forward</source>
        <translation>Vorwärts</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Neu laden</translation>
    </message>
    <message>
        <source>Reset Page</source>
        <translation>Startseite</translation>
    </message>
    <message>
        <source>Open &amp;Recent</source>
        <translation>&amp;Zuletzt geöffnet</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Bearbeiten</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Rückgängig</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>&amp;Wiederholen</translation>
    </message>
    <message>
        <source>No lists yet</source>
        <translation>Noch keine Listen</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>Weiter</translation>
    </message>
</context>
<context>
    <name>PageAccess</name>
    <message>
        <source>There was an error in FindText()</source>
        <translation>In FindText() ist ein Fehler aufgetreten</translation>
    </message>
    <message>
        <source>Exception error in SetCarnival()</source>
        <translation>Ausnahmefehler in SetCarnival()</translation>
    </message>
    <message>
        <source>Exception error in SetCategory</source>
        <translation>Ausnahmefehler in SetCategory</translation>
    </message>
</context>
<context>
    <name>PageSubmissionRecorder</name>
    <message>
        <source>The submission history is not available.</source>
        <translation>Der Verlauf der Einreichungen ist nicht verfügbar.</translation>
    </message>
    <message>
        <source>The post was not sent, because it could not be recorded: %1</source>
        <translation>Der Beitrag wurde nicht gesendet, weil er nicht aufgezeichnet werden konnte: %1</translation>
    </message>
    <message>
        <source>not sent: the directory could not be reached</source>
        <translation>nicht gesendet: das Verzeichnis war nicht erreichbar</translation>
    </message>
</context>
<context>
    <name>Permalink</name>
    <message>
        <source>The Permalink URL must be a web address beginning with http:// or https://</source>
        <translation>Die Permalink-URL muss eine Webadresse sein, die mit http:// oder https:// beginnt</translation>
    </message>
</context>
<context>
    <name>QtDesktop</name>
    <message>
        <source>Page from the update</source>
        <translation>Seite aus der Aktualisierung</translation>
    </message>
</context>
<context>
    <name>QuickFinderController</name>
    <message>
        <source>THIS CARNIVAL ALREADY IN LIST (%1)</source>
        <translation>DIESER KARNEVAL IST BEREITS IN DER LISTE (%1)</translation>
    </message>
</context>
<context>
    <name>QuickFinderWindow</name>
    <message>
        <source>Enter Keyword Here:</source>
        <translation>Stichwort eingeben:</translation>
    </message>
    <message>
        <source>Find</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>Results</source>
        <translation>Ergebnisse</translation>
    </message>
    <message>
        <source>Delete Row</source>
        <translation>Zeile löschen</translation>
    </message>
    <message>
        <source>Clear All</source>
        <translation>Alle löschen</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Total Results: </source>
        <translation>Ergebnisse gesamt: </translation>
    </message>
    <message>
        <source>Vorlix Pro Quick Finder</source>
        <translation>Vorlix Pro Schnellsuche</translation>
    </message>
    <message>
        <source>Quickly Locate Blog Carnivals</source>
        <translation>Blog-Karnevals schnell finden</translation>
    </message>
    <message>
        <source>Always multi-select in downward direction </source>
        <translation>Mehrere Zeilen immer von oben nach unten auswählen </translation>
    </message>
    <message>
        <source>Add to Current List</source>
        <translation>Zur aktuellen Liste hinzufügen</translation>
    </message>
    <message>
        <source>Add to New List</source>
        <translation>Zur neuen Liste hinzufügen</translation>
    </message>
    <message>
        <source>%1 Results found for &quot;%2&quot;</source>
        <translation>%1 Ergebnisse für „%2“ gefunden</translation>
    </message>
</context>
<context>
    <name>ReleaseInstaller</name>
    <message>
        <source>has %1 bytes, not the %2 the update information gives</source>
        <translation>hat %1 Bytes statt der %2, die die Angaben zur Aktualisierung nennen</translation>
    </message>
    <message>
        <source>does not match the checksum the update information gives</source>
        <translation>stimmt nicht mit der Prüfsumme aus den Angaben zur Aktualisierung überein</translation>
    </message>
    <message>
        <source>has no SHA-256 digest in the signed update information</source>
        <translation>hat keinen SHA-256-Hash in den signierten Angaben zur Aktualisierung</translation>
    </message>
    <message>
        <source>does not match its signed SHA-256 digest</source>
        <translation>stimmt nicht mit seinem signierten SHA-256-Hash überein</translation>
    </message>
    <message>
        <source>The update was refused: %1. Nothing was installed.</source>
        <translation>Die Aktualisierung wurde abgelehnt: %1. Es wurde nichts installiert.</translation>
    </message>
    <message>
        <source>&quot;%1&quot;: its name or folder is longer than the updater reads (%2 bytes)</source>
        <translation>„%1“: Name oder Ordner ist länger, als das Aktualisierungsprogramm liest (%2 Bytes)</translation>
    </message>
    <message>
        <source>&quot;%1&quot; cannot be written: %2</source>
        <translation>„%1“ kann nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>Unable to open &quot;%1&quot;.</source>
        <translation>„%1“ kann nicht geöffnet werden.</translation>
    </message>
    <message>
        <source>Unable to start &quot;%1&quot;: the program &quot;%2&quot; was not found.</source>
        <translation>„%1“ kann nicht gestartet werden: Das Programm „%2“ wurde nicht gefunden.</translation>
    </message>
    <message>
        <source>Unable to start &quot;%1&quot;.</source>
        <translation>„%1“ kann nicht gestartet werden.</translation>
    </message>
</context>
<context>
    <name>SubmitPage</name>
    <message>
        <source>The website appears to be offline

Check your internet connection</source>
        <translation>Die Website scheint offline zu sein

Bitte prüfen Sie Ihre Internetverbindung</translation>
    </message>
    <message>
        <source>You are not on the default web page

Click the &quot;Reset Page&quot; button and try again</source>
        <translation>Sie sind nicht auf der Startseite des Formulars

Klicken Sie auf „Startseite“ und versuchen Sie es erneut</translation>
    </message>
    <message>
        <source>The website appears to be offline, or is not on the default page

Check your internet connection, or click the Reset Page Button</source>
        <translation>Die Website scheint offline zu sein oder zeigt nicht die Startseite des Formulars

Prüfen Sie Ihre Internetverbindung oder klicken Sie auf „Startseite“</translation>
    </message>
</context>
<context>
    <name>Submitter</name>
    <message>
        <source>The submission history cannot record this run, so nothing was sent.</source>
        <translation>Der Verlauf der Einreichungen kann diesen Lauf nicht aufzeichnen, deshalb wurde nichts gesendet.</translation>
    </message>
    <message>
        <source>The submission history could not record the submission to %1, so it was not sent and the run stopped.

%2</source>
        <translation>Der Verlauf der Einreichungen konnte die Einreichung bei %1 nicht aufzeichnen; sie wurde deshalb nicht gesendet und der Lauf wurde beendet.

%2</translation>
    </message>
    <message>
        <source>The submission history could not be read. Carnivals of this list may have received this post already. Submit to all %1 anyway?</source>
        <translation>Der Verlauf der Einreichungen konnte nicht gelesen werden. Karnevals dieser Liste haben diesen Beitrag vielleicht schon erhalten. Trotzdem bei allen %1 einreichen?</translation>
    </message>
    <message>
        <source>Finished Processing

Auto Submit processed %1 items in list</source>
        <translation>Verarbeitung beendet

„Alle senden“ hat %1 Einträge der Liste verarbeitet</translation>
    </message>
    <message>
        <source>%1 of %2 carnivals were submitted before it stopped.</source>
        <translation>%1 von %2 Karnevals wurden eingereicht, bevor der Lauf endete.</translation>
    </message>
    <message>
        <source>The carnival already has this post</source>
        <translation>Der Karneval hat diesen Beitrag bereits</translation>
    </message>
    <message>
        <source>All %1 carnivals already have this post</source>
        <translation>Alle %1 Karnevals haben diesen Beitrag bereits</translation>
    </message>
    <message>
        <source>Submitted to %1</source>
        <translation>Eingereicht bei %1</translation>
    </message>
    <message>
        <source>Submit %1 to 1 carnival?</source>
        <translation>%1 bei 1 Karneval einreichen?</translation>
    </message>
    <message>
        <source>Submit %1 to %2 carnivals?</source>
        <translation>%1 bei %2 Karnevals einreichen?</translation>
    </message>
    <message>
        <source>Submitting %1 of %2: %3</source>
        <translation>Einreichung %1 von %2: %3</translation>
    </message>
    <message>
        <source>The directory is busy (%1) and asks to wait %2 s before the next post, so the run stopped.

Submit the rest later.</source>
        <translation>Das Verzeichnis ist ausgelastet (%1) und bittet, %2 s bis zum nächsten Beitrag zu warten; der Lauf wurde deshalb beendet.

Reichen Sie den Rest später ein.</translation>
    </message>
    <message>
        <source>The directory answered busy (%1) %2 times in a row, so the run stopped.

Submit the rest later.</source>
        <translation>Das Verzeichnis hat %2-mal nacheinander „ausgelastet“ (%1) geantwortet; der Lauf wurde deshalb beendet.

Reichen Sie den Rest später ein.</translation>
    </message>
    <message>
        <source>1 carnival is listed twice: sent once.</source>
        <translation>1 Karneval steht zweimal in der Liste: er erhält den Beitrag einmal.</translation>
    </message>
    <message>
        <source>%1 carnivals are listed more than once: each is sent once.</source>
        <translation>%1 Karnevals stehen mehrfach in der Liste: jeder erhält den Beitrag einmal.</translation>
    </message>
    <message>
        <source>That is more than %1 carnivals: the run takes at least %2 minutes.</source>
        <translation>Das sind mehr als %1 Karnevals: der Lauf dauert mindestens %2 Minuten.</translation>
    </message>
    <message>
        <source>It was already submitted to %1 of them.</source>
        <translation>Bei %1 davon wurde er bereits eingereicht.</translation>
    </message>
    <message>
        <source>The outcome of an earlier submission to %1 is unknown: %2.</source>
        <translation>Das Ergebnis einer früheren Einreichung bei %1 ist unbekannt: %2.</translation>
    </message>
    <message>
        <source>Skip those?</source>
        <translation>Diese überspringen?</translation>
    </message>
    <message>
        <source>%1 is busy (%2): trying again in %3 s (Esc aborts)</source>
        <translation>%1 ist ausgelastet (%2): neuer Versuch in %3 s (Abbrechen mit Esc)</translation>
    </message>
    <message>
        <source>Outcome unknown:</source>
        <translation>Ergebnis unbekannt:</translation>
    </message>
    <message>
        <source>Auto Submit: %1 of %2 submitted</source>
        <translation>Alle senden: %1 von %2 eingereicht</translation>
    </message>
    <message>
        <source>Not submitted:</source>
        <translation>Nicht eingereicht:</translation>
    </message>
    <message>
        <source>Not submitted to %1 (%2)</source>
        <translation>Nicht eingereicht bei %1 (%2)</translation>
    </message>
    <message>
        <source>%1 already has this post (%2). Submit it again?</source>
        <translation>%1 hat diesen Beitrag bereits (%2). Erneut einreichen?</translation>
    </message>
    <message>
        <source>Nothing in List</source>
        <translation>Die Liste ist leer</translation>
    </message>
    <message>
        <source>Auto Submit Aborted</source>
        <translation>„Alle senden“ abgebrochen</translation>
    </message>
    <message>
        <source>Exception error - unable to Auto Submit

Try clicking &quot;Reset Page&quot; button to return to the default web page</source>
        <translation>Ausnahmefehler – „Alle senden“ nicht möglich

Klicken Sie auf „Startseite“, um zur Standardseite zurückzukehren</translation>
    </message>
    <message>
        <source>The Permalink URL field is empty</source>
        <translation>Das Feld „Permalink URL“ ist leer</translation>
    </message>
    <message>
        <source>The selected row holds no carnival</source>
        <translation>Die ausgewählte Zeile enthält keinen Karneval</translation>
    </message>
    <message>
        <source>The directory asks something only you can answer: answer it in the page, then press Continue</source>
        <translation>Das Verzeichnis fragt etwas, das nur Sie beantworten können: Antworten Sie auf der Seite und drücken Sie dann „Weiter“</translation>
    </message>
    <message>
        <source>The directory asks you to log in: log in in the page, then press Continue</source>
        <translation>Das Verzeichnis verlangt eine Anmeldung: Melden Sie sich auf der Seite an und drücken Sie dann „Weiter“</translation>
    </message>
    <message>
        <source>The run stopped: %1.</source>
        <translation>Der Lauf wurde angehalten: %1.</translation>
    </message>
</context>
<context>
    <name>UpdateEngine</name>
    <message>
        <source>Cannot create file</source>
        <translation>Fehler beim Anlegen der Datei</translation>
    </message>
    <message>
        <source>Cannot write file</source>
        <translation>Fehler beim Schreiben der Datei</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Bestätigen</translation>
    </message>
    <message>
        <source>Shutdown application to update executable files ?</source>
        <translation>Programm beenden, um die Programmdateien zu aktualisieren?</translation>
    </message>
</context>
<context>
    <name>UpdateWizard</name>
    <message>
        <source>Vorlix Pro Update</source>
        <translation>Vorlix Pro Aktualisierung</translation>
    </message>
    <message>
        <source>Press start to start checking for available application updates ...</source>
        <translation>Klicken Sie auf „Starten“, um nach Aktualisierungen des Programms zu suchen ...</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Starten</translation>
    </message>
    <message>
        <source>Get update</source>
        <translation>Aktualisierung laden</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Weiter</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Restart</source>
        <translation>Neu starten</translation>
    </message>
    <message>
        <source>New version found</source>
        <translation>Neue Version gefunden</translation>
    </message>
    <message>
        <source>Current version</source>
        <translation>Installierte Version</translation>
    </message>
    <message>
        <source>New version</source>
        <translation>Neue Version</translation>
    </message>
    <message>
        <source>No new version available.</source>
        <translation>Keine neue Version verfügbar.</translation>
    </message>
    <message>
        <source>New version available.</source>
        <translation>Neue Version verfügbar.</translation>
    </message>
    <message>
        <source>Could not connect to update server or</source>
        <translation>Keine Verbindung zum Aktualisierungsserver oder</translation>
    </message>
    <message>
        <source>no update found on server ...</source>
        <translation>keine Aktualisierung auf dem Server gefunden ...</translation>
    </message>
    <message>
        <source>The update information could not be verified. Nothing was installed.</source>
        <translation>Die Angaben zur Aktualisierung konnten nicht geprüft werden. Es wurde nichts installiert.</translation>
    </message>
    <message>
        <source>This update is older than the installed version</source>
        <translation>Diese Aktualisierung ist älter als die installierte Version</translation>
    </message>
    <message>
        <source>The update information has expired. Nothing was installed.</source>
        <translation>Die Angaben zur Aktualisierung sind abgelaufen. Es wurde nichts installiert.</translation>
    </message>
    <message>
        <source>What&apos;s new</source>
        <translation>Neuerungen</translation>
    </message>
    <message>
        <source>License agreement</source>
        <translation>Lizenzvereinbarung</translation>
    </message>
    <message>
        <source>I accept</source>
        <translation>Ich stimme zu</translation>
    </message>
    <message>
        <source>I do not accept</source>
        <translation>Ich stimme nicht zu</translation>
    </message>
    <message>
        <source>Available application components</source>
        <translation>Verfügbare Programmkomponenten</translation>
    </message>
    <message>
        <source>Downloading files</source>
        <translation>Dateien werden heruntergeladen</translation>
    </message>
    <message>
        <source>Current file progress</source>
        <translation>Aktuelle Datei</translation>
    </message>
    <message>
        <source>Total file progress</source>
        <translation>Gesamtfortschritt</translation>
    </message>
    <message>
        <source>Update completed ...</source>
        <translation>Aktualisierung abgeschlossen ...</translation>
    </message>
    <message>
        <source>Press restart to start the updated application.</source>
        <translation>Klicken Sie auf „Neu starten“, um das aktualisierte Programm zu starten.</translation>
    </message>
    <message>
        <source>No files found for update</source>
        <translation>Keine Dateien für die Aktualisierung gefunden</translation>
    </message>
    <message>
        <source>Failed to download updates</source>
        <translation>Die Aktualisierungen konnten nicht heruntergeladen werden</translation>
    </message>
    <message>
        <source>View in Notepad</source>
        <translation>Im Texteditor anzeigen</translation>
    </message>
</context>
<context>
    <name>UpdaterExtractor</name>
    <message>
        <source>The updater %1 cannot be read: %2</source>
        <translation>Das Aktualisierungsprogramm %1 kann nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>I/O error writing %1: %2</source>
        <translation>Ein-/Ausgabefehler beim Schreiben von %1: %2</translation>
    </message>
    <message>
        <source>The embedded updater is not in SZDD form</source>
        <translation>Das eingebettete Aktualisierungsprogramm liegt nicht im SZDD-Format vor</translation>
    </message>
    <message>
        <source>I/O error expanding the updater to %1: %2</source>
        <translation>Ein-/Ausgabefehler beim Entpacken des Aktualisierungsprogramms nach %1: %2</translation>
    </message>
</context>
<context>
    <name>WebEngineBrowserView</name>
    <message>
        <source>The browser view is gone.</source>
        <translation>Die Browseransicht ist nicht mehr vorhanden.</translation>
    </message>
    <message>
        <source>The view holds no HTML document.</source>
        <translation>Die Ansicht enthält kein HTML-Dokument.</translation>
    </message>
    <message>
        <source>The page went away during the operation.</source>
        <translation>Die Seite ist während des Vorgangs verschwunden.</translation>
    </message>
    <message>
        <source>The page did not answer within %1 ms.</source>
        <translation>Die Seite hat nicht innerhalb von %1 ms geantwortet.</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>

usage: vorlix-pro [--demo] [--site URL] [--update-url URL] [--update-key BASE64] [LIST.bcl]
(vorlix-pro --help lists every option)</source>
        <translation>

Aufruf: vorlix-pro [--demo] [--site URL] [--update-url URL] [--update-key BASE64] [LIST.bcl]
(vorlix-pro --help zeigt alle Optionen)</translation>
    </message>
    <message>
        <source>The local carnival directory did not start: </source>
        <translation>Das lokale Karnevalverzeichnis ist nicht gestartet: </translation>
    </message>
</context>
</TS>
