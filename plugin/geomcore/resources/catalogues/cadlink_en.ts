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
        <source> oder </source>
        <translation> or </translation>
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
        <source>Der Sketch '%1' ist nicht im Dokument</source>
        <translation>The sketch '%1' is not in the document</translation>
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
        <source>Kein Körper erstellt: keines der Features des Dokuments ließ sich erstellen</source>
        <translation>No body was made: none of the document's features could be created</translation>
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
        <source>Msg_3dExport_001</source>
        <translation>The document could not be built</translation>
    </message>
    <message>
        <source>Msg_3dExport_004</source>
        <translation>%1 is busy: its user interface could not be locked</translation>
    </message>
    <message>
        <source>Msg_3dExport_005</source>
        <translation>Please close the dialog open in NX and try again.</translation>
    </message>
    <message>
        <source>Msg_3dExport_006</source>
        <translation>A negative part needs a work part to be cut from</translation>
    </message>
    <message>
        <source>Msg_PartConn_001</source>
        <translation>an edge</translation>
    </message>
    <message>
        <source>Msg_PartConn_002</source>
        <translation>a face</translation>
    </message>
    <message>
        <source>Msg_PartConn_004</source>
        <translation>Select %1</translation>
    </message>
    <message>
        <source>Msg_PartConn_005</source>
        <translation>Select %1 objects, each %2 (%3 distances)</translation>
    </message>
    <message>
        <source>Msg_PartConn_006</source>
        <translation>Select %1 to %2 objects, each %3 (%4 to %5 distances)</translation>
    </message>
    <message>
        <source>Msg_PartConn_007</source>
        <translation>The number of selected objects does not fit</translation>
    </message>
    <message>
        <source>Msg_PartConn_009</source>
        <translation>This kind of element cannot be measured</translation>
    </message>
    <message>
        <source>Msg_PartConn_010</source>
        <translation>The last selection was taken back</translation>
    </message>
    <message>
        <source>Msg_PartConn_011</source>
        <translation>Select at least %1 objects</translation>
    </message>
    <message>
        <source>Msg_PartConn_012</source>
        <translation>Open a part to measure in</translation>
    </message>
    <message>
        <source>Msg_offline_003</source>
        <translation>Cannot open the file</translation>
    </message>
    <message>
        <source>Msg_offline_005</source>
        <translation>The document names no part file (creation option FileName)</translation>
    </message>
    <message>
        <source>Msg_placement_001</source>
        <translation>Manual</translation>
    </message>
    <message>
        <source>Msg_placement_002</source>
        <translation>Places the component at a point of a face</translation>
    </message>
    <message>
        <source>Msg_placement_003</source>
        <translation>Select a point on a face</translation>
    </message>
    <message>
        <source>Msg_placement_006</source>
        <translation>On an edge</translation>
    </message>
    <message>
        <source>Msg_placement_007</source>
        <translation>Places the component on a circular edge</translation>
    </message>
    <message>
        <source>Msg_placement_009</source>
        <translation>Select a circular edge</translation>
    </message>
    <message>
        <source>Msg_placement_010</source>
        <translation>The edge is not circular: it has no centre</translation>
    </message>
    <message>
        <source>Msg_placement_011</source>
        <translation>The edge borders no planar face</translation>
    </message>
    <message>
        <source>Msg_placement_012</source>
        <translation>The selected object no longer exists</translation>
    </message>
    <message>
        <source>Msg_placement_013</source>
        <translation>On a surface</translation>
    </message>
    <message>
        <source>Msg_placement_014</source>
        <translation>Please choose the target assembly</translation>
    </message>
    <message>
        <source>Msg_placement_016</source>
        <translation>Placement failed:</translation>
    </message>
    <message>
        <source>Msg_placement_023</source>
        <translation>Select the point on a face where the component goes</translation>
    </message>
    <message>
        <source>Msg_placement_025</source>
        <translation>The component could not be inserted</translation>
    </message>
    <message>
        <source>Msg_placement_026</source>
        <translation>No placement target at the selected location</translation>
    </message>
    <message>
        <source>Msg_placement_027</source>
        <translation>No negative part could be created</translation>
    </message>
    <message>
        <source>Msg_placement_028</source>
        <translation>The negative part %1 could not be created</translation>
    </message>
    <message>
        <source>Msg_placement_029</source>
        <translation>Selection</translation>
    </message>
    <message>
        <source>Msg_placement_030</source>
        <translation>Touching surfaces</translation>
    </message>
    <message>
        <source>Msg_placement_031</source>
        <translation>Places the component so that its connection surface touches a face</translation>
    </message>
    <message>
        <source>Msg_placement_032</source>
        <translation>Select the face the component touches</translation>
    </message>
    <message>
        <source>Msg_placement_033</source>
        <translation>no conical face fits</translation>
    </message>
    <message>
        <source>Msg_placement_034</source>
        <translation>The cone angles of the two surfaces do not match</translation>
    </message>
    <message>
        <source>Msg_placement_035</source>
        <translation>no spherical face fits</translation>
    </message>
    <message>
        <source>Msg_placement_036</source>
        <translation>no cylindrical face fits</translation>
    </message>
    <message>
        <source>Msg_placement_037</source>
        <translation>no planar face fits</translation>
    </message>
    <message>
        <source>Msg_placement_041</source>
        <translation>Negative part on a surface</translation>
    </message>
    <message>
        <source>Msg_placement_042</source>
        <translation>Cuts the negative part at a point of a face</translation>
    </message>
    <message>
        <source>Msg_placement_043</source>
        <translation>Select the point on a face to cut at</translation>
    </message>
    <message>
        <source>Msg_placement_044</source>
        <translation>Negative part on an edge</translation>
    </message>
    <message>
        <source>Msg_placement_045</source>
        <translation>Cuts the negative part at a circular edge</translation>
    </message>
    <message>
        <source>Msg_placement_046</source>
        <translation>Select the circular edge to cut at</translation>
    </message>
    <message>
        <source>Msg_placement_049</source>
        <translation>in NX's own dialog</translation>
    </message>
    <message>
        <source>Msg_placement_050</source>
        <translation>Parts of a catalog assembly may not be changed</translation>
    </message>
    <message>
        <source>Msg_placement_052</source>
        <translation>Places the component where you put it</translation>
    </message>
    <message>
        <source>Msg_selection_001</source>
        <translation>The selection was cancelled</translation>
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
