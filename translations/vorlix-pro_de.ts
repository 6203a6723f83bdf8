<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="en">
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
</TS>
