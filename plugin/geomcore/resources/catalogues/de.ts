<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- German, the language of the source texts: only the framework's resource identifiers the plug-in
     shows (Msg_...) need German texts here. -->
<TS version="2.1" language="de">
<context>
    <name></name>
    <message>
        <source>Msg_3dExport_001</source>
        <translation>Das Dokument konnte nicht erstellt werden</translation>
    </message>
    <message>
        <source>Msg_3dExport_004</source>
        <translation>%1 ist beschäftigt: seine Oberfläche ließ sich nicht sperren</translation>
    </message>
    <message>
        <source>Msg_3dExport_005</source>
        <translation>Bitte schließen Sie den in NX offenen Dialog und versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>Msg_3dExport_006</source>
        <translation>Ein Negativbauteil braucht ein Arbeitsteil, aus dem es ausgeschnitten wird</translation>
    </message>
    <message>
        <source>Msg_PartConn_001</source>
        <translation>eine Kante</translation>
    </message>
    <message>
        <source>Msg_PartConn_002</source>
        <translation>eine Fläche</translation>
    </message>
    <message>
        <source>Msg_PartConn_004</source>
        <translation>Wählen Sie %1</translation>
    </message>
    <message>
        <source>Msg_PartConn_005</source>
        <translation>Wählen Sie %1 Objekte, jedes %2 (%3 Abstände)</translation>
    </message>
    <message>
        <source>Msg_PartConn_006</source>
        <translation>Wählen Sie %1 bis %2 Objekte, jedes %3 (%4 bis %5 Abstände)</translation>
    </message>
    <message>
        <source>Msg_PartConn_007</source>
        <translation>Die Zahl der gewählten Objekte passt nicht</translation>
    </message>
    <message>
        <source>Msg_PartConn_009</source>
        <translation>Diese Art von Element kann nicht gemessen werden</translation>
    </message>
    <message>
        <source>Msg_PartConn_010</source>
        <translation>Die letzte Auswahl wurde zurückgenommen</translation>
    </message>
    <message>
        <source>Msg_PartConn_011</source>
        <translation>Wählen Sie mindestens %1 Objekte</translation>
    </message>
    <message>
        <source>Msg_PartConn_012</source>
        <translation>Öffnen Sie ein Teil, in dem gemessen wird</translation>
    </message>
    <message>
        <source>Msg_offline_003</source>
        <translation>Die Datei lässt sich nicht öffnen</translation>
    </message>
    <message>
        <source>Msg_offline_005</source>
        <translation>Das Dokument nennt keine Teiledatei (Erstellungsoption FileName)</translation>
    </message>
    <message>
        <source>Msg_placement_001</source>
        <translation>Manuell</translation>
    </message>
    <message>
        <source>Msg_placement_002</source>
        <translation>Platziert das Bauteil an einem Punkt einer Fläche</translation>
    </message>
    <message>
        <source>Msg_placement_003</source>
        <translation>Wählen Sie einen Punkt auf einer Fläche</translation>
    </message>
    <message>
        <source>Msg_placement_006</source>
        <translation>An einer Kante</translation>
    </message>
    <message>
        <source>Msg_placement_007</source>
        <translation>Platziert das Bauteil an einer Kreiskante</translation>
    </message>
    <message>
        <source>Msg_placement_009</source>
        <translation>Wählen Sie eine Kreiskante</translation>
    </message>
    <message>
        <source>Msg_placement_010</source>
        <translation>Die Kante ist nicht kreisförmig: sie hat keinen Mittelpunkt</translation>
    </message>
    <message>
        <source>Msg_placement_011</source>
        <translation>An der Kante liegt keine ebene Fläche</translation>
    </message>
    <message>
        <source>Msg_placement_012</source>
        <translation>Das gewählte Objekt besteht nicht mehr</translation>
    </message>
    <message>
        <source>Msg_placement_013</source>
        <translation>Auf einer Fläche</translation>
    </message>
    <message>
        <source>Msg_placement_014</source>
        <translation>Bitte wählen Sie die Zielbaugruppe</translation>
    </message>
    <message>
        <source>Msg_placement_016</source>
        <translation>Platzierung fehlgeschlagen:</translation>
    </message>
    <message>
        <source>Msg_placement_023</source>
        <translation>Wählen Sie den Punkt auf einer Fläche, an den das Bauteil kommt</translation>
    </message>
    <message>
        <source>Msg_placement_025</source>
        <translation>Das Bauteil konnte nicht eingefügt werden</translation>
    </message>
    <message>
        <source>Msg_placement_026</source>
        <translation>Am gewählten Ort gibt es kein Platzierungsziel</translation>
    </message>
    <message>
        <source>Msg_placement_027</source>
        <translation>Es konnte kein Negativbauteil erstellt werden</translation>
    </message>
    <message>
        <source>Msg_placement_028</source>
        <translation>Das Negativbauteil %1 konnte nicht erstellt werden</translation>
    </message>
    <message>
        <source>Msg_placement_029</source>
        <translation>Auswahl</translation>
    </message>
    <message>
        <source>Msg_placement_030</source>
        <translation>Berührende Flächen</translation>
    </message>
    <message>
        <source>Msg_placement_031</source>
        <translation>Platziert das Bauteil so, dass seine Anschlussfläche eine Fläche berührt</translation>
    </message>
    <message>
        <source>Msg_placement_032</source>
        <translation>Wählen Sie die Fläche, die das Bauteil berührt</translation>
    </message>
    <message>
        <source>Msg_placement_033</source>
        <translation>keine Kegelfläche passt</translation>
    </message>
    <message>
        <source>Msg_placement_034</source>
        <translation>Die Kegelwinkel der beiden Flächen passen nicht zusammen</translation>
    </message>
    <message>
        <source>Msg_placement_035</source>
        <translation>keine Kugelfläche passt</translation>
    </message>
    <message>
        <source>Msg_placement_036</source>
        <translation>keine Zylinderfläche passt</translation>
    </message>
    <message>
        <source>Msg_placement_037</source>
        <translation>keine ebene Fläche passt</translation>
    </message>
    <message>
        <source>Msg_placement_041</source>
        <translation>Negativbauteil auf einer Fläche</translation>
    </message>
    <message>
        <source>Msg_placement_042</source>
        <translation>Schneidet das Negativbauteil an einem Punkt einer Fläche aus</translation>
    </message>
    <message>
        <source>Msg_placement_043</source>
        <translation>Wählen Sie den Punkt auf einer Fläche, an dem ausgeschnitten wird</translation>
    </message>
    <message>
        <source>Msg_placement_044</source>
        <translation>Negativbauteil an einer Kante</translation>
    </message>
    <message>
        <source>Msg_placement_045</source>
        <translation>Schneidet das Negativbauteil an einer Kreiskante aus</translation>
    </message>
    <message>
        <source>Msg_placement_046</source>
        <translation>Wählen Sie die Kreiskante, an der ausgeschnitten wird</translation>
    </message>
    <message>
        <source>Msg_placement_049</source>
        <translation>im Dialog von NX</translation>
    </message>
    <message>
        <source>Msg_placement_050</source>
        <translation>Teile einer Katalogbaugruppe dürfen nicht verändert werden</translation>
    </message>
    <message>
        <source>Msg_placement_052</source>
        <translation>Platziert das Bauteil dort, wo Sie es hinsetzen</translation>
    </message>
    <message>
        <source>Msg_selection_001</source>
        <translation>Die Auswahl wurde abgebrochen</translation>
    </message>
</context>
</TS>
