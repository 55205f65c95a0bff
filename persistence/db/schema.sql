-- The tables of an object database, as a new database starts: tInfo empty, no rows anywhere.
-- Tests make their databases from this file, and the template database is made from it.
-- One statement per ';'. Lines starting with two dashes are left out before the statements run.
-- tStrings keeps ID and use first: the language-column choice relies on it.
CREATE TABLE tInfo (DBID Long, Name Long, Icon Long, Flags Long, Encyclopaedia Text(255) COLLATE JETTEXT);
CREATE TABLE tRoots (RootID Long, Type Long);
CREATE TABLE tHier (ID Long, Parent Long, Name Long, Preview Long, GUID Text(64) COLLATE JETTEXT);
CREATE TABLE tObj (ID Long, Name Long, Preview Long, GUID Text(64) COLLATE JETTEXT, ParentID Long, Tag Long,
                   Threshold Single, EncycRef Long);
CREATE TABLE tObjHierLink (Obj Long, Parent Long);
CREATE TABLE tChunks (ID Long, ChunkID Long, Data LongBinary);
CREATE TABLE tChunkStrRef (ObjID Long, ChunkID Long, StringID Long);
CREATE TABLE tStrings (ID Long, use Long, de Text(255) COLLATE JETTEXT, en Text(255) COLLATE JETTEXT,
                       fr Text(255) COLLATE JETTEXT, it Text(255) COLLATE JETTEXT, es Text(255) COLLATE JETTEXT,
                       nl Text(255) COLLATE JETTEXT, cs Text(255) COLLATE JETTEXT, pl Text(255) COLLATE JETTEXT);
CREATE TABLE tPic (ID Long, use Long, Pic LongBinary);
CREATE TABLE tKeywords (ObjID Long, StrID Long);
CREATE TABLE tPropDefs (PropID Long, Name Long, GUID Text(64) COLLATE JETTEXT, Type Long);
CREATE TABLE tProps (ID Long, PropID Long, strVal Long, dblVal Double, SubItem Long);
CREATE TABLE tSubPropDefs (ObjID Long, SubItem Long, Count Long);
-- Keys and the columns that queries join or filter on, so that listings and searches stay
-- proportional to their results instead of scanning whole tables.
CREATE UNIQUE INDEX PrimaryKey ON tHier (ID) WITH PRIMARY;
CREATE INDEX Parent ON tHier (Parent);
CREATE UNIQUE INDEX PrimaryKey ON tObj (ID) WITH PRIMARY;
CREATE INDEX Name ON tObj (Name);
CREATE INDEX ParentID ON tObj (ParentID);
CREATE INDEX Obj ON tObjHierLink (Obj);
CREATE INDEX Parent ON tObjHierLink (Parent);
CREATE INDEX PrimaryKey ON tChunks (ID, ChunkID);
CREATE INDEX Chunk ON tChunkStrRef (ObjID, ChunkID);
CREATE UNIQUE INDEX PrimaryKey ON tStrings (ID) WITH PRIMARY;
CREATE UNIQUE INDEX PrimaryKey ON tPic (ID) WITH PRIMARY;
CREATE INDEX ObjID ON tKeywords (ObjID);
CREATE INDEX ID ON tProps (ID);
