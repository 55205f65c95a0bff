<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- The plug-in's texts of the framework's domain VorOruStatic_md in English. -->
<TS version="2.1" language="en">
<context>
    <name></name>
    <message>
        <source>Bauteil platzieren</source>
        <translation>Place Component</translation>
    </message>
    <message>
        <source>Bohrungen erzeugen</source>
        <translation>Create drillings</translation>
    </message>
    <message>
        <source>Bohrungen nicht erzeugen</source>
        <translation>Do not create drillings</translation>
    </message>
    <message>
        <source>Das Muster mit Instanzen füllen</source>
        <translation>Fill the pattern with instances</translation>
    </message>
    <message>
        <source>Dateiname ist leer</source>
        <translation>The file name is empty</translation>
    </message>
    <message>
        <source>Dokument kann nicht aus Template erstellt werden:</source>
        <translation>The document cannot be created from the template:</translation>
    </message>
    <message>
        <source>Extrusion fehlgeschlagen</source>
        <translation>Extrusion failed</translation>
    </message>
    <message>
        <source>Instanzen nur an gewählten Positionen erstellen</source>
        <translation>Create instances only at the selected positions</translation>
    </message>
    <message>
        <source>Konnte Familientabelleninstanz nicht finden.</source>
        <translation>Could not find the family table instance.</translation>
    </message>
    <message>
        <source>Möchten Sie das Muster mit Instanzen füllen?</source>
        <translation>Do you want to fill the pattern with instances?</translation>
    </message>
    <message>
        <source>Möchten Sie in der Baugruppe Bohrlöcher erzeugen?</source>
        <translation>Do you want to create drill holes in the assembly?</translation>
    </message>
    <message>
        <source>Stop in DocAfterSave. Datei: %1</source>
        <translation>Stop in DocAfterSave. File: %1</translation>
    </message>
    <message>
        <source>UDF einfügen</source>
        <translation>Insert UDF</translation>
    </message>
</context>
</TS>
