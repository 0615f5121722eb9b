CREATE VIEW Client AS
SELECT MMClient.FNo AS FClientNo, MMClient.FName AS FClientName, MMClient.FIntroducerNo,
       MMClient.FLevel, MMVipLevel.FLevelName, MMCard.FCardNo, MMClient.FSex, MMClient.FTel, MMClient.FMt,
       MMClient.FMember, MMClient.FBirthday, MMClient.FFax, MMClient.FManager, MMClient.FType,
       MMClient.FOpenDate, MMClient.FAddress, MMCard.FTotalCount, MMCard.FTotalConsume, MMClient.FJZFlag,
       MMClient.FNote, MMClient.FFlag
FROM MMClient
LEFT JOIN MMCard ON MMClient.FNo = MMCard.FClientNo
LEFT JOIN MMVipLevel ON MMClient.FLevel = MMVipLevel.FLevel;
