' Word frequency counter: reads text files, counts the words, skips the
' stop words and prints the most frequent ones with a simple bar chart.
Imports System
Imports System.Collections.Generic
Imports System.IO

Module WordCount

    Private ReadOnly StopWords As New HashSet(Of String)(StringComparer.OrdinalIgnoreCase) From {
        "a", "an", "and", "are", "as", "at", "be", "by", "for", "from", "in", "is", "it",
        "of", "on", "or", "that", "the", "to", "was", "with"}

    Private ReadOnly Counts As New Dictionary(Of String, Integer)(StringComparer.OrdinalIgnoreCase)
    Private TotalWords As Integer = 0
    Private SkippedFiles As Integer = 0

    ' Splits a line into words: letters, digits and inner apostrophes.
    Private Function SplitWords(line As String) As List(Of String)
        Dim words As New List(Of String)
        Dim start As Integer = -1
        Dim i As Integer = 0
        Do While i <= line.Length
            Dim isWordChar As Boolean = False
            If i < line.Length Then
                Dim c As Char = line(i)
                If Char.IsLetterOrDigit(c) Then
                    isWordChar = True
                ElseIf c = "'"c AndAlso start >= 0 AndAlso i + 1 < line.Length Then
                    isWordChar = Char.IsLetter(line(i + 1))
                End If
            End If
            If isWordChar Then
                If start < 0 Then start = i
            ElseIf start >= 0 Then
                words.Add(line.Substring(start, i - start))
                start = -1
            End If
            i += 1
        Loop
        Return words
    End Function

    ' Counts the words of one file; a file that cannot be read is skipped.
    Private Sub CountFile(path As String)
        Dim lineNumber As Integer = 0
        Try
            Using reader As New StreamReader(path)
                While Not reader.EndOfStream
                    Dim line As String = reader.ReadLine()
                    lineNumber += 1
                    If line.StartsWith("#") Then Continue While
                    For Each word As String In SplitWords(line)
                        If word.Length < 2 OrElse StopWords.Contains(word) Then Continue For
                        TotalWords += 1
                        If Counts.ContainsKey(word) Then
                            Counts(word) += 1
                        Else
                            Counts(word) = 1
                        End If
                    Next
                End While
            End Using
        Catch ex As FileNotFoundException
            Console.Error.WriteLine("not found: " & path)
            SkippedFiles += 1
        Catch ex As IOException
            Console.Error.WriteLine("cannot read " & path & " at line " & lineNumber & ": " & ex.Message)
            SkippedFiles += 1
        Finally
            Console.Error.WriteLine("done: " & path)
        End Try
    End Sub

    ' The most frequent words, at most "limit" of them, most frequent first.
    Private Function TopWords(limit As Integer) As List(Of KeyValuePair(Of String, Integer))
        Dim all As New List(Of KeyValuePair(Of String, Integer))(Counts)
        all.Sort(Function(a, b)
                     If a.Value <> b.Value Then Return b.Value.CompareTo(a.Value)
                     Return String.Compare(a.Key, b.Key, StringComparison.OrdinalIgnoreCase)
                 End Function)
        If all.Count > limit Then all.RemoveRange(limit, all.Count - limit)
        Return all
    End Function

    ' A bar of at most 40 characters, scaled to the largest count.
    Private Function Bar(count As Integer, largest As Integer) As String
        If largest <= 0 Then Return ""
        Dim length As Integer = CInt(Math.Ceiling(40.0 * count / largest))
        Select Case length
            Case 0
                Return ""
            Case Is > 40
                length = 40
            Case Else
                ' keep the length
        End Select
        Return New String("#"c, length)
    End Function

    Private Sub PrintReport(limit As Integer)
        Dim top As List(Of KeyValuePair(Of String, Integer)) = TopWords(limit)
        If top.Count = 0 Then
            Console.WriteLine("No words found.")
            Exit Sub
        End If
        Dim largest As Integer = top(0).Value
        Dim rank As Integer = 0
        For Each entry In top
            rank += 1
            Console.WriteLine("{0,3} {1,-20} {2,6} {3}", rank, entry.Key, entry.Value, Bar(entry.Value, largest))
        Next
        Console.WriteLine()
        Console.WriteLine("{0} words, {1} different, {2} files skipped", TotalWords, Counts.Count, SkippedFiles)
    End Sub

    Function Main(args As String()) As Integer
        Dim limit As Integer = 20
        Dim files As New List(Of String)
        Dim index As Integer = 0
        While index < args.Length
            Dim arg As String = args(index)
            If arg = "-n" AndAlso index + 1 < args.Length Then
                If Not Integer.TryParse(args(index + 1), limit) OrElse limit <= 0 Then
                    Console.Error.WriteLine("bad count: " & args(index + 1))
                    Return 2
                End If
                index += 2
                Continue While
            End If
            files.Add(arg)
            index += 1
        End While
        If files.Count = 0 Then
            Console.Error.WriteLine("usage: wordcount [-n count] file...")
            Return 1
        End If
        For Each path As String In files
            If Directory.Exists(path) Then
                For Each name As String In Directory.GetFiles(path, "*.txt")
                    CountFile(name)
                Next
            Else
                CountFile(path)
            End If
        Next
        PrintReport(limit)
        Return If(SkippedFiles > 0, 3, 0)
    End Function

End Module
