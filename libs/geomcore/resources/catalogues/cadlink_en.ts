<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- The plug-in's own texts (zTR) in English. Add a text: docs/translations.md. -->
<TS version="2.1" language="en">
<context>
    <name></name>
    <message>
        <source> existiert bereits. Bitte den Ordner löschen!</source>
        <translation> already exists. Please delete the folder!</translation>
    </message>
    <message>
        <source>%1 wurde nicht gefunden</source>
        <translation>%1 was not found</translation>
    </message>
    <message>
        <source>Auswahl wurde abgebrochen</source>
        <translation>The selection was cancelled</translation>
    </message>
    <message>
        <source>Berechne Längen</source>
        <translation>Calculating lengths</translation>
    </message>
    <message>
        <source>Blend fehlgeschlagen</source>
        <translation>Blend failed</translation>
    </message>
    <message>
        <source>Datei %1 konnte nicht geladen werden. </source>
        <translation>File %1 could not be loaded. </translation>
    </message>
    <message>
        <source>Datei %1 konnte nicht geschrieben werden.</source>
        <translation>File %1 could not be written.</translation>
    </message>
    <message>
        <source>Der Ordner %1 konnte nicht angelegt werden.</source>
        <translation>The folder %1 could not be created.</translation>
    </message>
    <message>
        <source>Der folgende Teamcenter Ordner existiert nicht:</source>
        <translation>The following Teamcenter folder does not exist:</translation>
    </message>
    <message>
        <source>Einfügepunkt wählen:</source>
        <translation>Select the insertion point:</translation>
    </message>
    <message>
        <source>Es wurde als Anzeigeteil festgelegt.</source>
        <translation>It was made the displayed part.</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>Falsche CAD-Umgebung für die ausgewählte Funktion!</source>
        <translation>Wrong CAD environment for the selected function!</translation>
    </message>
    <message>
        <source>Fehler beim Speichern der Datei: %1</source>
        <translation>Error saving file: %1</translation>
    </message>
    <message>
        <source>Fehler in </source>
        <translation>Error in </translation>
    </message>
    <message>
        <source>Item ID '%1' existiert bereits. Das Erstellen von neuen Revisionen wird bei bestehenden Items derzeit nicht unterstützt.</source>
        <translation>Item ID '%1' already exists. Creating new revisions of existing items is not supported at present.</translation>
    </message>
    <message>
        <source>Kein gültiger Sketch</source>
        <translation>No valid sketch</translation>
    </message>
    <message>
        <source>Komponente hinzufügen</source>
        <translation>Add Component</translation>
    </message>
    <message>
        <source>Konnte Dokumentendatei nicht öffnen.</source>
        <translation>Could not open the document file.</translation>
    </message>
    <message>
        <source>Konnte Modell im Dokument nicht finden.</source>
        <translation>Could not find the model in the document.</translation>
    </message>
    <message>
        <source>NX kann nicht gesperrt werden</source>
        <translation>NX cannot be locked</translation>
    </message>
    <message>
        <source>Negativbauteile können nicht direkt exportiert werden.</source>
        <translation>Negative parts cannot be exported directly.</translation>
    </message>
    <message>
        <source>Platzierung</source>
        <translation>Placement</translation>
    </message>
    <message>
        <source>Reference Set</source>
        <translation>Reference Set</translation>
    </message>
    <message>
        <source>Revolve fehlgeschlagen</source>
        <translation>Revolve failed</translation>
    </message>
    <message>
        <source>Rotation fehlgeschlagen</source>
        <translation>Rotation failed</translation>
    </message>
    <message>
        <source>Stop in DocAfterCreate. Datei: %1</source>
        <translation>Stop in DocAfterCreate. File: %1</translation>
    </message>
    <message>
        <source>Stop in DocAfterSave. Datei: %1</source>
        <translation>Stop in DocAfterSave. File: %1</translation>
    </message>
    <message>
        <source>Stop in DocBeforeCreate. Datei: %1</source>
        <translation>Stop in DocBeforeCreate. File: %1</translation>
    </message>
    <message>
        <source>Stop in DocBeforeSave. Datei: %1</source>
        <translation>Stop in DocBeforeSave. File: %1</translation>
    </message>
    <message>
        <source>Stop in DocOnSave. Datei: %1</source>
        <translation>Stop in DocOnSave. File: %1</translation>
    </message>
    <message>
        <source>Sweep fehlgeschlagen</source>
        <translation>Sweep failed</translation>
    </message>
    <message>
        <source>UDF einfügen</source>
        <translation>Insert UDF</translation>
    </message>
    <message>
        <source>UDFs sind nur für gültige Arbeitsteile anwendbar</source>
        <translation>UDFs can only be applied to valid work parts</translation>
    </message>
    <message>
        <source>Umbenennen des seedparts fehlgeschlagen</source>
        <translation>Renaming the seed part failed</translation>
    </message>
    <message>
        <source>Verarbeitung des Native Checkin von Dokument %1 fehlgeschlagen</source>
        <translation>Processing the native check-in of document %1 failed</translation>
    </message>
    <message>
        <source>Zeile </source>
        <translation>Line </translation>
    </message>
    <message>
        <source>Cad-Umgebung defekt!</source>
        <translation>CAD environment broken!</translation>
    </message>
    <message>
        <source>Die Spracheinstellungen wurden angepasst, bitte starten Sie NX neu, um Zugriff auf die Menüs zu erhalten</source>
        <translation>The language settings were adjusted; please restart NX to get access to the menus</translation>
    </message>
    <message>
        <source>Fehler beim Erstellen von Menüdateien unter '%1'! Bitte überprüfen Sie die Zielpfadangabe in der Konfiguration.</source>
        <translation>Error creating menu files under '%1'! Please check the target path in the configuration.</translation>
    </message>
    <message>
        <source>Fehler beim Schreiben der Menüdatei '%1'!</source>
        <translation>Error writing the menu file '%1'!</translation>
    </message>
    <message>
        <source>Fehler in der Ausführung</source>
        <translation>Error in the execution</translation>
    </message>
    <message>
        <source>NX wird nicht beendet: es gibt ungespeicherte Änderungen.</source>
        <translation>NX is not closed: there are unsaved changes.</translation>
    </message>
    <message>
        <source>Seedpart kann nicht geöffnet werden</source>
        <translation>Cannot open the seed part</translation>
    </message>
    <message>
        <source>Dokument kann nicht aus Template erstellt werden</source>
        <translation>The document cannot be created from the template</translation>
    </message>
    <message>
        <source>Alternative Repräsentation kann nicht erstellt werden:</source>
        <translation>The alternative representation cannot be created:</translation>
    </message>
    <message>
        <source>Formatangabe konnte nicht gelesen werden.</source>
        <translation>The format could not be read.</translation>
    </message>
    <message>
        <source>Angefordertes Ausgabeformat "%1" wird nicht unterstützt</source>
        <translation>The requested output format "%1" is not supported</translation>
    </message>
    <message>
        <source>TRV3 Datei laden</source>
        <translation>Load TRV3 file</translation>
    </message>
    <message>
        <source>Ausgewählte Objekte dürfen sich nicht überschneiden!</source>
        <translation>The selected objects must not intersect!</translation>
    </message>
    <message>
        <source>Es wurden keine Solids gefunden.</source>
        <translation>No solids were found.</translation>
    </message>
    <message>
        <source>Konnte STEP-Datei '%1' nicht erstellen</source>
        <translation>Could not create STEP file '%1'</translation>
    </message>
    <message>
        <source>Konnte die STP214-Einstellungsdatei nicht finden. Standardeinstellungen für STP werden angewendet.</source>
        <translation>Could not find the STP214 settings file. Default settings for STP are applied.</translation>
    </message>
    <message>
        <source>Die STEP-Datei konnte nicht geschrieben werden. Bitte stellen Sie sicher, dass Schreibzugriff auf das Zielverzeichnis vorhanden ist und die NX - STEP Schnittstelle installiert ist.</source>
        <translation>The STEP file could not be written. Please make sure that you have write access to the target folder and that the NX - STEP interface is installed.</translation>
    </message>
</context>
</TS>
