CREATE TABLE CAGathering (
    FSerialNum INTEGER NOT NULL PRIMARY KEY,
    FPeriod INTEGER,
    FGroup VARCHAR(10) NOT NULL,
    FNum VARCHAR(20) NOT NULL,
    FSerialNum0 INTEGER,
    FPeriod0 INTEGER,
    FGroup0 VARCHAR(10),
    FNum0 VARCHAR(40),
    FDate DATETEXT,
    FClientNo KEYTEXT(20),
    FCardNo KEYTEXT(10),
    FAmount NUMERIC(19,4) DEFAULT 0,
    FNote VARCHAR(100) DEFAULT '',
    F制单人 VARCHAR(20),
    FFlag VARCHAR(1) DEFAULT '',
    班次ID VARCHAR(15) DEFAULT '',
    FEmployee VARCHAR(20) DEFAULT ''
);
CREATE UNIQUE INDEX CAGathering_FGroup_FNum ON CAGathering (FGroup, FNum);
CREATE INDEX CAGathering_FClientNo ON CAGathering (FClientNo);
CREATE INDEX CAGathering_Source ON CAGathering (FGroup0, FNum0);
CREATE INDEX CAGathering_班次ID ON CAGathering (班次ID, FGroup);
