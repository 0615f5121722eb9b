CREATE VIEW CardSend AS
SELECT ICCardSend.FSerialNum, ICCardSend.FPeriod, ICCardSend.FGroup, ICCardSend.FNum, ICCardSend.FAddDate,
       ICCardSend.FCardNo, ICCardSend.FEndCardNo, ICCardSend.FClientNo, ICCardSend.FMoney, ICCardSend.FSnprc,
       ICCardSend.FGathering, ICCardSend.FUserName, ICCardSend.FIntroducerNo, ICCardSend.FCount,
       ICCardSend.FFlag, ICCardSend.FSumAddMoney, ICCardSend.FBeginDate, ICCardSend.FEndDate,
       ICCardSend.FCardTypeNo,
       MMCard.FNote, MMCard.FAddFlag, MMCard.FSumMarkFlag, MMCard.FRebateFlag, MMCard.FDecFlag,
       MMCard.FCountFlag, MMCard.FConsumeAddFlag,
       MMClient.FName AS FClientName, MMClient.FSex, MMClient.FTel, MMClient.FMt, MMClient.FMember,
       MMClient.FBirthday,
       MMCardType.FCardType
FROM ICCardSend
LEFT JOIN MMCard ON ICCardSend.FCardNo = MMCard.FCardNo
LEFT JOIN MMClient ON ICCardSend.FClientNo = MMClient.FNo
LEFT JOIN MMCardType ON ICCardSend.FCardTypeNo = MMCardType.FCardTypeNo;
