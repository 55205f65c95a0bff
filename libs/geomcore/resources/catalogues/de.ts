<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- German, the language of the source texts: no translations. -->
<TS version="2.1" language="de">
</TS>
