Attribute VB_Name = "Inventory"
' Stock keeping for a small parts store: reads stock movements from a text
' file, keeps the quantity on hand per part, reorders what runs low and
' writes a short report.
Option Explicit

Private Type PartRecord
    Code As String
    Name As String
    OnHand As Long
    ReorderLevel As Long
    ReorderQty As Long
    UnitCost As Currency
End Type

Private Const MAX_PARTS As Integer = 500
Private Parts(1 To MAX_PARTS) As PartRecord
Private PartCount As Integer
Private ErrorCount As Integer

' Finds a part by its code; returns 0 when it is not in the list.
Public Function FindPart(ByVal Code As String) As Integer
    Dim i As Integer
    FindPart = 0
    If Len(Code) = 0 Then Exit Function
    For i = 1 To PartCount
        If StrComp(Parts(i).Code, Code, vbTextCompare) = 0 Then
            FindPart = i
            Exit For
        End If
    Next i
End Function

' Adds a part, or updates the name and levels of a known one.
Public Sub AddPart(ByVal Code As String, ByVal Name As String, ByVal Level As Long, _
                   ByVal Qty As Long, ByVal Cost As Currency)
    Dim index As Integer
    index = FindPart(Code)
    If index = 0 Then
        If PartCount >= MAX_PARTS Then
            MsgBox "Too many parts, " & Code & " is ignored", vbExclamation
            Exit Sub
        End If
        PartCount = PartCount + 1
        index = PartCount
        Parts(index).OnHand = 0
    End If
    With Parts(index)
        .Code = UCase$(Code)
        .Name = Name
        .ReorderLevel = Level
        .ReorderQty = Qty
        .UnitCost = Cost
    End With
End Sub

' Applies one movement line: "IN code qty", "OUT code qty" or "COUNT code qty".
Public Function ApplyMovement(ByVal Line As String) As Boolean
    Dim Fields() As String
    Dim index As Integer
    Dim Qty As Long

    On Error GoTo BadLine
    ApplyMovement = False
    Line = Trim$(Line)
    If Len(Line) = 0 Or Left$(Line, 1) = ";" Then ApplyMovement = True: Exit Function
    Fields = Split(Line, " ")
    If UBound(Fields) < 2 Then GoTo BadLine
    index = FindPart(Fields(1))
    If index = 0 Then GoTo BadLine
    Qty = CLng(Fields(2))

    Select Case UCase$(Fields(0))
    Case "IN"
        Parts(index).OnHand = Parts(index).OnHand + Qty
    Case "OUT"
        If Qty > Parts(index).OnHand Then
            Debug.Print "Short of "; Parts(index).Code; " by "; Qty - Parts(index).OnHand
            Qty = Parts(index).OnHand
        End If
        Parts(index).OnHand = Parts(index).OnHand - Qty
    Case "COUNT"
        Parts(index).OnHand = Qty
    Case Else
        GoTo BadLine
    End Select
    ApplyMovement = True
    Exit Function

BadLine:
    ErrorCount = ErrorCount + 1
    Debug.Print "Cannot use line: "; Line
    Resume Next
End Function

' Reads every movement of a file; stops after too many bad lines.
Public Sub ReadMovements(ByVal Path As String)
    Dim FileNo As Integer
    Dim Text As String
    Dim LineNo As Long

    FileNo = FreeFile
    Open Path For Input As #FileNo
    LineNo = 0
    Do While Not EOF(FileNo)
        Line Input #FileNo, Text
        LineNo = LineNo + 1
        If Not ApplyMovement(Text) Then
            If ErrorCount > 20 Then
                MsgBox "Too many errors, stopped at line " & LineNo
                Exit Do
            End If
        End If
    Loop
    Close #FileNo
End Sub

' The reorder quantity of a part: whole packs that lift it above its level.
Public Function ReorderAmount(ByVal index As Integer) As Long
    Dim Amount As Long
    Amount = 0
    With Parts(index)
        If .OnHand > .ReorderLevel Then
            ReorderAmount = 0
            Exit Function
        End If
        Do
            Amount = Amount + .ReorderQty
        Loop Until .OnHand + Amount > .ReorderLevel Or .ReorderQty <= 0
    End With
    ReorderAmount = Amount
End Function

' Sorts the parts by code with a simple insertion sort.
Public Sub SortParts()
    Dim i As Integer, j As Integer
    Dim Item As PartRecord
    For i = 2 To PartCount
        Item = Parts(i)
        j = i - 1
        While j >= 1
            If Parts(j).Code <= Item.Code Then GoTo Placed
            Parts(j + 1) = Parts(j)
            j = j - 1
        Wend
Placed:
        Parts(j + 1) = Item
    Next i
End Sub

' Writes the stock report and returns the total value on hand.
Public Function WriteReport(ByVal Path As String) As Currency
    Dim FileNo As Integer
    Dim i As Integer
    Dim Value As Currency
    Dim Total As Currency
    Dim Order As Long
    Dim Status As String

    SortParts
    FileNo = FreeFile
    Open Path For Output As #FileNo
    Print #FileNo, "Code"; Tab(12); "Name"; Tab(40); "On hand"; Tab(52); "Order"
    Total = 0
    For i = 1 To PartCount
        Order = ReorderAmount(i)
        Value = Parts(i).OnHand * Parts(i).UnitCost
        Total = Total + Value
        If Parts(i).OnHand = 0 Then
            Status = "out of stock"
        ElseIf Order > 0 Then
            Status = "reorder"
        ElseIf Value > 1000 Then
            Status = "high value"
        Else
            Status = ""
        End If
        Print #FileNo, Parts(i).Code; Tab(12); Parts(i).Name; Tab(40); Parts(i).OnHand; _
            Tab(52); Order; " "; Status
    Next i
    Print #FileNo, "Total value: "; Format$(Total, "0.00")
    If ErrorCount > 0 Then Print #FileNo, ErrorCount; " bad lines" Else Print #FileNo, "No bad lines"
    Close #FileNo
    WriteReport = Total
End Function

Public Sub Main()
    Dim Total As Currency
    AddPart "BOLT-M6", "Hex bolt M6 x 30", 200, 500, 0.12
    AddPart "NUT-M6", "Hex nut M6", 300, 1000, 0.04
    AddPart "WASH-6", "Washer 6 mm", 300, 1000, 0.02
    AddPart "BRKT-L", "Angle bracket, large", 20, 50, 2.35
    ReadMovements App.Path & "\movements.txt"
    Total = WriteReport(App.Path & "\stock.txt")
    If Total = 0 Then
        MsgBox "The store is empty", vbInformation
        End
    End If
End Sub
