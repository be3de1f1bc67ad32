' NUMBER GUESSING AND TIMES TABLE TRAINER
' A small menu program: guess a secret number, practise the times tables,
' or look at the best scores of this session.
DECLARE SUB ShowScores ()
DECLARE FUNCTION AskNumber% (prompt$, low%, high%)
DEFINT A-Z
DIM SHARED best(1 TO 3) AS INTEGER
DIM SHARED rounds AS INTEGER

RANDOMIZE TIMER
ON ERROR GOTO Trouble

MainMenu: ' show the menu again after each game
CLS
PRINT "1) Guess the number"
PRINT "2) Times tables"
PRINT "3) Best scores"
PRINT "4) Quit"
choice = AskNumber%("Your choice", 1, 4)
SELECT CASE choice
    CASE 1
        GOSUB GuessGame
    CASE 2
        GOSUB TimesTables
    CASE 3
        ShowScores
    CASE ELSE
        PRINT "Goodbye."
        END
END SELECT
rounds = rounds + 1
IF rounds > 50 THEN PRINT "That is enough for today.": END
GOTO MainMenu

GuessGame: ' the computer thinks of a number from 1 to 100
secret = INT(RND * 100) + 1
tries = 0
DO
    guess = AskNumber%("Your guess", 1, 100)
    tries = tries + 1
    IF guess < secret THEN
        PRINT "Too low."
    ELSEIF guess > secret THEN
        PRINT "Too high."
    ELSE
        PRINT "Right! You needed"; tries; "tries."
    END IF
    IF tries >= 10 AND guess <> secret THEN PRINT "The number was"; secret: EXIT DO
LOOP UNTIL guess = secret
IF guess = secret THEN
    IF best(1) = 0 OR tries < best(1) THEN best(1) = tries
END IF
RETURN

TimesTables: ' ten questions, the score counts the right answers
score = 0
FOR question = 1 TO 10
    a = INT(RND * 9) + 2
    b = INT(RND * 9) + 2
    attempts = 0
    WHILE attempts < 2
        PRINT a; "x"; b; "=";
        INPUT answer
        IF answer = a * b THEN
            score = score + 1
            attempts = 2
        ELSE
            attempts = attempts + 1
            IF attempts < 2 THEN PRINT "Try once more." ELSE PRINT "It is"; a * b
        END IF
    WEND
NEXT question
PRINT "You scored"; score; "out of 10."
IF score > best(2) THEN best(2) = score
RETURN

Trouble: ' report the error and go back to the menu
PRINT "Error"; ERR; "- back to the menu."
RESUME MainMenu

' Asks for a whole number between low and high until one is given.
FUNCTION AskNumber% (prompt$, low, high)
    DO
        PRINT prompt$; " ("; low; "-"; high; ")";
        INPUT value
        IF value >= low AND value <= high THEN EXIT DO
        PRINT "Please give a number from"; low; "to"; high
    LOOP
    AskNumber% = value
END FUNCTION

' Prints the best results so far with a bar for each.
SUB ShowScores
    PRINT "Best results"
    FOR i = 1 TO 2
        SELECT CASE i
            CASE 1
                PRINT "Fewest guesses: ";
            CASE 2
                PRINT "Best times table score: ";
        END SELECT
        IF best(i) = 0 THEN
            PRINT "none yet"
        ELSE
            PRINT best(i); " ";
            FOR j = 1 TO best(i)
                PRINT "*";
            NEXT j
            PRINT
        END IF
    NEXT i
    PRINT "Press a key."
    DO WHILE INKEY$ = ""
    LOOP
END SUB
