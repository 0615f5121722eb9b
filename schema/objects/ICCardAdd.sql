CREATE TABLE ICCardAdd (
    FSerialNum INTEGER NOT NULL,
    FPeriod INTEGER,
    FGroup VARCHAR(10) NOT NULL,
    FNum VARCHAR(20) NOT NULL,
    FAddDate DATETEXT,
    FCardNo KEYTEXT(10),
    FMaxMoney NUMERIC(19,4),
    FMoney NUMERIC(19,4) DEFAULT 0,
    FAddMoney NUMERIC(19,4) DEFAULT 0,
    FGatheringMoney NUMERIC(19,4) DEFAULT 0,
    FGathering NUMERIC(19,4) DEFAULT 0,
    FNote VARCHAR(100) DEFAULT '',
    FUserName VARCHAR(20),
    FFlag VARCHAR(1) DEFAULT ''
);
CREATE UNIQUE INDEX ICCardAdd_FSerialNum ON ICCardAdd (FSerialNum) WHERE FSerialNum <> 0;
CREATE UNIQUE INDEX ICCardAdd_FGroup_FNum ON ICCardAdd (FGroup, FNum) WHERE FSerialNum <> 0;
CREATE INDEX ICCardAdd_FCardNo ON ICCardAdd (FCardNo);
