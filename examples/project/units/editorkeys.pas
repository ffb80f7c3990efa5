{ Key bindings of the guide's editor, as a unit a program can use.
  @author The guide's writers }
unit EditorKeys;

{$mode objfpc}{$H+}

interface

type
  { What a key does in the editor. }
  TKeyAction = (
    kaNone,      //< nothing
    kaCopy,      //< copies the selection
    kaPaste);    //< inserts what was copied

  { One key and its action. }
  TKeyBinding = record
    Key: Word;          //< the key's code
    Action: TKeyAction; //< what it does
  end;

  { The bindings of one editor. @seealso DefaultKeys }
  TKeyMap = class
  private
    FBindings: array of TKeyBinding;
    function GetCount: Integer;
  public
    { Binds a key. @param(AKey the key's code) @param(AAction what it does)
      @raises(EKeyTaken when the key has an action already) }
    procedure Bind(AKey: Word; AAction: TKeyAction);
    { What a key does. @returns(the action, or kaNone) }
    function Find(AKey: Word): TKeyAction;
    { How many keys are bound. }
    property Count: Integer read GetCount;
  end;

const
  { The key that copies. }
  CopyKey = $43;

{ A key map with the usual bindings; the caller frees it. }
function DefaultKeys: TKeyMap;

implementation

end.
