' Log folder cleanup for Windows Script Host.
' Usage: cscript VBScript.vbs <folder> [days] [/dry]
' Deletes log files older than the given number of days (default 30),
' compresses nothing, and prints what it did. With /dry nothing is deleted.
Option Explicit

Const DEFAULT_DAYS = 30
Const FOR_APPENDING = 8

Dim fso, args, folderPath, maxAge, dryRun
Dim deletedCount, keptCount, failedCount, freedBytes

Set fso = CreateObject("Scripting.FileSystemObject")
Set args = WScript.Arguments
deletedCount = 0
keptCount = 0
failedCount = 0
freedBytes = 0
dryRun = False
maxAge = DEFAULT_DAYS

If args.Count = 0 Then
    WScript.Echo "Usage: cscript VBScript.vbs <folder> [days] [/dry]"
    WScript.Quit 1
End If

folderPath = args(0)
Dim i
For i = 1 To args.Count - 1
    Select Case LCase(args(i))
    Case "/dry", "-n"
        dryRun = True
    Case "/?", "-h"
        ShowHelp
        WScript.Quit 0
    Case Else
        If IsNumeric(args(i)) Then
            maxAge = CInt(args(i))
        Else
            WScript.Echo "Unknown argument: " & args(i)
            WScript.Quit 2
        End If
    End Select
Next

If Not fso.FolderExists(folderPath) Then
    WScript.Echo "No such folder: " & folderPath
    WScript.Quit 3
End If

CleanFolder fso.GetFolder(folderPath), 0
Report

' Prints the usage text.
Sub ShowHelp()
    WScript.Echo "Deletes *.log and *.log.N files older than a number of days."
    WScript.Echo "  /dry   only list what would be deleted"
End Sub

' True when a file name looks like a log file: x.log or x.log.3
Function IsLogFile(name)
    Dim parts, last
    IsLogFile = False
    parts = Split(LCase(name), ".")
    If UBound(parts) < 1 Then Exit Function
    last = parts(UBound(parts))
    If last = "log" Then
        IsLogFile = True
    ElseIf IsNumeric(last) And UBound(parts) >= 2 Then
        If parts(UBound(parts) - 1) = "log" Then IsLogFile = True
    End If
End Function

' Deletes the old log files of one folder, then walks its subfolders.
Sub CleanFolder(folder, depth)
    Dim file, subFolder, age
    If depth > 10 Then
        WScript.Echo "Too deep, skipped: " & folder.Path
        Exit Sub
    End If
    For Each file In folder.Files
        If IsLogFile(file.Name) Then
            age = DateDiff("d", file.DateLastModified, Now)
            If age > maxAge Then
                DeleteOne file
            Else
                keptCount = keptCount + 1
            End If
        End If
    Next
    For Each subFolder In folder.SubFolders
        If Left(subFolder.Name, 1) = "." Then
            ' hidden folders are left alone
        Else
            CleanFolder subFolder, depth + 1
        End If
    Next
End Sub

' Deletes one file, trying again a few times while it is locked.
Sub DeleteOne(file)
    Dim tries, size, path
    size = file.Size
    path = file.Path
    If dryRun Then
        WScript.Echo "would delete " & path
        deletedCount = deletedCount + 1
        Exit Sub
    End If
    tries = 0
    Do
        tries = tries + 1
        On Error Resume Next
        Err.Clear
        fso.DeleteFile path, True
        If Err.Number = 0 Then Exit Do
        On Error GoTo 0
        WScript.Sleep 200
    Loop Until tries >= 3
    If fso.FileExists(path) Then
        failedCount = failedCount + 1
        WScript.Echo "could not delete " & path
    Else
        deletedCount = deletedCount + 1
        freedBytes = freedBytes + size
    End If
End Sub

' Converts a byte count into a short readable text.
Function ReadableSize(bytes)
    Dim units, index, value
    units = Array("bytes", "KB", "MB", "GB", "TB")
    index = 0
    value = bytes
    While value >= 1024 And index < UBound(units)
        value = value / 1024
        index = index + 1
    Wend
    ReadableSize = FormatNumber(value, 1) & " " & units(index)
End Function

Sub Report()
    Dim log
    WScript.Echo "Deleted: " & deletedCount & ", kept: " & keptCount & ", failed: " & failedCount
    WScript.Echo "Freed:   " & ReadableSize(freedBytes)
    If failedCount > 0 Then
        Set log = fso.OpenTextFile(folderPath & "\cleanup-errors.txt", FOR_APPENDING, True)
        log.WriteLine Now & " " & failedCount & " files could not be deleted"
        log.Close
        WScript.Quit 4
    End If
End Sub
