CREATE VIEW CardCntAdd AS
SELECT a.FSerialNum, a.FPeriod, a.FGroup, a.FNum, a.FDate, a.FCardNo, a.FCardNo AS FBeginCardNo, a.FIncode,
       a.FSnprc, a.FQty, a.FGatheringMoney, a.FGathering, a.FNote, a.FUserName, a.FFlag,
       MMCard.FClientNo, MMClient.FName AS FClientName, MMCardType.FCardType, g.FName, g.FUnit
FROM ICCardCntAdd a
LEFT JOIN MMCard ON MMCard.FCardNo = a.FCardNo
LEFT JOIN MMClient ON MMClient.FNo = MMCard.FClientNo
LEFT JOIN MMCardType ON MMCardType.FCardTypeNo = MMCard.FCardTypeNo
LEFT JOIN ICGoods_Stock g ON g.FIncode = a.FIncode;
