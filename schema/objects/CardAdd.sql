CREATE VIEW CardAdd AS
SELECT a.FSerialNum, a.FPeriod, a.FGroup, a.FNum, a.FAddDate, a.FCardNo, a.FMaxMoney, a.FMoney, a.FAddMoney,
       a.FGatheringMoney, a.FGathering, a.FNote, a.FUserName, a.FFlag,
       MMCard.FClientNo, MMClient.FName AS FClientName, MMCardType.FCardType, MMCard.FBeginDate, MMCard.FEndDate
FROM ICCardAdd a
LEFT JOIN MMCard ON MMCard.FCardNo = a.FCardNo
LEFT JOIN MMClient ON MMClient.FNo = MMCard.FClientNo
LEFT JOIN MMCardType ON MMCardType.FCardTypeNo = MMCard.FCardTypeNo;
