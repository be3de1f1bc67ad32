program Ledger;
{ A tiny bank ledger: reads transactions from a text file, checks them,
  books them onto accounts and prints the balances.
  Line format:  D <account> <amount>   deposit
                W <account> <amount>   withdrawal
                T <from> <to> <amount> transfer
                # comment }

{$mode delphi}
{$goto on}

uses
  SysUtils, Classes;

const
  MaxAccounts = 100;
  OverdraftLimit = -500.0;

type
  TAccount = record
    Number: Integer;
    Balance: Double;
    Bookings: Integer;
    Frozen: Boolean;
  end;

  ELedgerError = class(Exception);

var
  Accounts: array[1..MaxAccounts] of TAccount;
  AccountCount: Integer = 0;
  Rejected: Integer = 0;

function FindAccount(Number: Integer): Integer;
var
  I: Integer;
begin
  Result := 0;
  for I := 1 to AccountCount do
    if Accounts[I].Number = Number then
    begin
      Result := I;
      Break;
    end;
  if (Result = 0) and (AccountCount < MaxAccounts) then
  begin
    Inc(AccountCount);
    Accounts[AccountCount].Number := Number;
    Accounts[AccountCount].Balance := 0;
    Result := AccountCount;
  end;
end;

{ Books one line of the input; returns False when the line was rejected. }
function BookLine(const Line: string; LineNo: Integer): Boolean;
var Fields: TStringList;
var Kind: Char;
var Source, Target, Tries: Integer;
var Amount: Double;
var Valid: Boolean;
label
  Reject;
begin
  Result := False;
  if (Line = '') or (Line[1] = '#') then
  begin
    Result := True;
    Exit;
  end;
  Fields := TStringList.Create;
  try
    Fields.Delimiter := ' ';
    Fields.StrictDelimiter := True;
    Fields.DelimitedText := Trim(Line);
    while (Fields.Count > 0) and (Fields[Fields.Count - 1] = '') do
      Fields.Delete(Fields.Count - 1);
    if Fields.Count < 3 then
      goto Reject;
    Kind := UpCase(Fields[0][1]);
    Target := 0;
    Valid := True;
    try
      Source := FindAccount(StrToInt(Fields[1]));
      if Kind = 'T' then
      begin
        Target := FindAccount(StrToInt(Fields[2]));
        Amount := StrToFloat(Fields[3]);
      end
      else
        Amount := StrToFloat(Fields[2]);
    except
      on E: EConvertError do
      begin
        WriteLn('line ', LineNo, ': ', E.Message);
        Valid := False;
      end;
    end;
    if not Valid or (Source = 0) or (Amount <= 0) then
      goto Reject;
    with Accounts[Source] do
      if Frozen then
        goto Reject;
    case Kind of
      'D':
        Accounts[Source].Balance := Accounts[Source].Balance + Amount;
      'W':
        begin
          if Accounts[Source].Balance - Amount < OverdraftLimit then
          begin
            WriteLn('line ', LineNo, ': overdraft on ', Accounts[Source].Number);
            Accounts[Source].Frozen := True;
            goto Reject;
          end;
          Accounts[Source].Balance := Accounts[Source].Balance - Amount;
        end;
      'T':
        begin
          if (Target = 0) or (Target = Source) then
            goto Reject;
          Tries := 0;
          repeat
            Inc(Tries);
            if Accounts[Target].Frozen then
              Continue;
            Accounts[Source].Balance := Accounts[Source].Balance - Amount;
            Accounts[Target].Balance := Accounts[Target].Balance + Amount;
            Inc(Accounts[Target].Bookings);
          until (Tries >= 1) or Accounts[Target].Frozen;
        end;
    else
      goto Reject;
    end;
    Inc(Accounts[Source].Bookings);
    Result := True;
    Exit;
Reject:
    Inc(Rejected);
    WriteLn('rejected line ', LineNo, ': ', Line);
  finally
    Fields.Free;
  end;
end;

procedure PrintBalances;
var
  I, J: Integer;
  Swap: TAccount;
  Total: Double;
begin
  for I := 1 to AccountCount - 1 do
    for J := AccountCount downto I + 1 do
      if Accounts[J].Number < Accounts[J - 1].Number then
      begin
        Swap := Accounts[J];
        Accounts[J] := Accounts[J - 1];
        Accounts[J - 1] := Swap;
      end;
  Total := 0;
  for I := 1 to AccountCount do
    with Accounts[I] do
    begin
      Write(Number: 8, Balance: 12: 2, Bookings: 6);
      if Frozen then
        WriteLn('  frozen')
      else if Balance < 0 then
        WriteLn('  overdrawn')
      else
        WriteLn;
      Total := Total + Balance;
    end;
  WriteLn('Total': 8, Total: 12: 2, '   rejected lines: ', Rejected);
end;

var
  Input: TextFile;
  Line: string;
  LineNo: Integer;
begin
  if ParamCount < 1 then
  begin
    WriteLn('usage: ledger <file>');
    Halt(1);
  end;
  AssignFile(Input, ParamStr(1));
  Reset(Input);
  LineNo := 0;
  while not Eof(Input) do
  begin
    ReadLn(Input, Line);
    Inc(LineNo);
    if not BookLine(Line, LineNo) and (Rejected > 50) then
    begin
      WriteLn('too many errors');
      Break;
    end;
  end;
  CloseFile(Input);
  PrintBalances;
end.
