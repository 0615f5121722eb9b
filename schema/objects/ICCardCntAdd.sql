CREATE TABLE ICCardCntAdd (
    FSerialNum INTEGER NOT NULL,
    FPeriod INTEGER,
    FGroup VARCHAR(10) NOT NULL,
    FNum VARCHAR(20) NOT NULL,
    FDate DATETEXT,
    FCardNo KEYTEXT(10),
    FIncode KEYTEXT(20),
    FSnprc NUMERIC(19,4) DEFAULT 0,
    FQty NUMERIC(19,4) DEFAULT 0,
    FGatheringMoney NUMERIC(19,4) DEFAULT 0,
    FGathering NUMERIC(19,4) DEFAULT 0,
    FNote VARCHAR(100) DEFAULT '',
    FUserName VARCHAR(20),
    FFlag VARCHAR(10) DEFAULT ''
);
CREATE UNIQUE INDEX ICCardCntAdd_FSerialNum ON ICCardCntAdd (FSerialNum) WHERE FSerialNum <> 0;
CREATE UNIQUE INDEX ICCardCntAdd_FGroup_FNum ON ICCardCntAdd (FGroup, FNum) WHERE FSerialNum <> 0;
CREATE INDEX ICCardCntAdd_FCardNo ON ICCardCntAdd (FCardNo, FIncode);
