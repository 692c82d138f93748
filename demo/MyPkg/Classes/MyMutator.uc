//=============================================================================
// MyMutator: every player starts with a little more health.
//=============================================================================
class MyMutator extends Mutator
    config(MyPkg);

var() config int BonusHealth;

function ModifyPlayer(Pawn Other)
{
    local int Spare;

    if (Other != None)
    {
        Other.Health += BonusHealth;
        if (PlayerController(Other.Controller) != None)
            PlayerController(Other.Controller).ReceiveLocalizedMessage(class'MyMessage', BonusHealth);
    }
    Super.ModifyPlayer(Other);
}

defaultproperties
{
    BonusHealth=25
    FriendlyName="Bonus Health"
    Description="Every player starts with 25 more health."
    GroupName="Health"
}
