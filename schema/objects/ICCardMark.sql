CREATE TABLE ICCardMark (
    FSerialNum INTEGER NOT NULL,
    FPeriod INTEGER,
    FGroup VARCHAR(10) NOT NULL,
    FNum VARCHAR(20) NOT NULL,
    FDate DATETEXT,
    FCardNo KEYTEXT(10),
    FConsume NUMERIC(19,4) DEFAULT 0,
    FCardMarkLevel NUMERIC(19,4),
    FMark NUMERIC(19,4) DEFAULT 0,
    FNote VARCHAR(255) DEFAULT '',
    F制单人 VARCHAR(20),
    FFlag VARCHAR(10) DEFAULT ''
);
CREATE UNIQUE INDEX ICCardMark_FSerialNum ON ICCardMark (FSerialNum) WHERE FSerialNum <> 0;
CREATE UNIQUE INDEX ICCardMark_FGroup_FNum ON ICCardMark (FGroup, FNum) WHERE FSerialNum <> 0;
CREATE INDEX ICCardMark_FCardNo ON ICCardMark (FCardNo);
