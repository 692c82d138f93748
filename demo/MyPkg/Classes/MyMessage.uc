//=============================================================================
// MyMessage: tells a player how much health the mutator gave.
//=============================================================================
class MyMessage extends LocalMessage;

var localized string BonusText;

static function string GetString(optional int Switch, optional PlayerReplicationInfo RelatedPRI_1,
    optional PlayerReplicationInfo RelatedPRI_2, optional Object OptionalObject)
{
    return Default.BonusText @ Switch;
}

defaultproperties
{
    BonusText="Bonus health:"
    bIsUnique=True
    bFadeMessage=True
    Lifetime=3
    DrawColor=(R=0,G=255,B=128,A=255)
    PosY=0.8
}
