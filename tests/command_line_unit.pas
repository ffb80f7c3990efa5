unit Tiny;

interface

{$IFDEF SHOWN}
procedure Shown;
{$ENDIF}
{$IFDEF FPC}
procedure Compiled;
{$ENDIF}
procedure Plain;

implementation

end.
