* Quillpad sample: stock report for a small warehouse (Visual FoxPro).
* Reads the item and movement tables, books the movements, reorders what
* runs low and prints a summary. The procedures follow the main program.

SET TALK OFF
SET DELETED ON
SET EXACT OFF
CLOSE DATABASES ALL

LOCAL lnBooked, lnSkipped, lnReorders, lnErrors, lcMode, llDone
lnBooked = 0
lnSkipped = 0
lnReorders = 0
lnErrors = 0
lcMode = "DAILY"
llDone = .F.

IF !FILE("items.dbf") OR !FILE("moves.dbf")
   WAIT WINDOW "The stock tables are missing." NOWAIT
   RETURN .F.
ENDIF

USE items IN 0 ORDER TAG itemno
USE moves IN 0 ORDER TAG moveno
SELECT moves

&& Book every open movement against its item
SCAN FOR !booked
   IF EMPTY(moves.itemno)
      lnSkipped = lnSkipped + 1
      LOOP
   ENDIF
   IF !SEEK(moves.itemno, "items", "itemno")
      lnErrors = lnErrors + 1
      =LogError("Unknown item " + moves.itemno)
      LOOP
   ENDIF
   DO CASE
   CASE moves.kind = "IN"
      REPLACE items.onhand WITH items.onhand + moves.qty IN items
   CASE moves.kind = "OUT"
      IF items.onhand < moves.qty
         lnErrors = lnErrors + 1
         =LogError("Not enough stock for " + moves.itemno)
         LOOP
      ENDIF
      REPLACE items.onhand WITH items.onhand - moves.qty IN items
   CASE moves.kind = "FIX"
      REPLACE items.onhand WITH moves.qty IN items
   OTHERWISE
      lnSkipped = lnSkipped + 1
      LOOP
   ENDCASE
   REPLACE moves.booked WITH .T.
   lnBooked = lnBooked + 1
   IF lnErrors > 50
      WAIT WINDOW "Too many errors, booking stopped." NOWAIT
      EXIT
   ENDIF
ENDSCAN

* Reorder what has fallen below its minimum
SELECT items
GO TOP
DO WHILE !EOF()
   IF items.discont
      SKIP
      LOOP
   ENDIF
   IF items.onhand < items.minimum
      DO ReorderItem WITH items.itemno, items.minimum - items.onhand
      lnReorders = lnReorders + 1
   ENDIF
   SKIP
ENDDO

* Weekly runs also check the last seven days of movements
IF DOW(DATE()) = 2
   lcMode = "WEEKLY"
   FOR lnDay = 1 TO 7
      SELECT moves
      COUNT FOR movedate = DATE() - lnDay TO lnCount
      IF lnCount = 0
         =LogError("No movements on " + DTOC(DATE() - lnDay))
      ELSE
         IF lnCount > 1000
            =LogError("Unusual volume on " + DTOC(DATE() - lnDay))
         ENDIF
      ENDIF
   ENDFOR
ELSE
   lcMode = "DAILY"
ENDIF

DO PrintSummary WITH lnBooked, lnSkipped, lnReorders, lnErrors, lcMode
CLOSE DATABASES ALL
RETURN lnErrors = 0


PROCEDURE ReorderItem
   PARAMETERS tcItem, tnQty
   LOCAL lnTries
   lnTries = 0
   IF tnQty <= 0
      RETURN
   ENDIF
   IF !USED("orders")
      USE orders IN 0
   ENDIF
   DO WHILE lnTries < 3
      lnTries = lnTries + 1
      IF RLOCK("orders")
         INSERT INTO orders (itemno, qty, ordered) ;
            VALUES (tcItem, tnQty, DATE())
         UNLOCK IN orders
         EXIT
      ENDIF
      WAIT WINDOW "Orders table busy, trying again" TIMEOUT 1
   ENDDO
   IF lnTries >= 3
      =LogError("Could not order " + tcItem)
   ENDIF
   RETURN


PROCEDURE PrintSummary
   PARAMETERS tnBooked, tnSkipped, tnReorders, tnErrors, tcMode
   LOCAL lcLine
   SET PRINTER ON
   ? "Stock report", tcMode, DTOC(DATE())
   ? REPLICATE("-", 40)
   ? "Movements booked:   ", tnBooked
   ? "Movements skipped:  ", tnSkipped
   ? "Items reordered:    ", tnReorders
   DO CASE
   CASE tnErrors = 0
      lcLine = "No errors."
   CASE tnErrors = 1
      lcLine = "One error, see the log."
   OTHERWISE
      lcLine = ALLTRIM(STR(tnErrors)) + " errors, see the log."
   ENDCASE
   ? lcLine
   SET PRINTER OFF
   RETURN


PROCEDURE LogError
   PARAMETERS tcText
   LOCAL lnHandle
   IF FILE("stock.log")
      lnHandle = FOPEN("stock.log", 2)
      =FSEEK(lnHandle, 0, 2)
   ELSE
      lnHandle = FCREATE("stock.log")
   ENDIF
   IF lnHandle < 0
      RETURN .F.
   ENDIF
   =FPUTS(lnHandle, TTOC(DATETIME()) + "  " + tcText)
   =FCLOSE(lnHandle)
   RETURN .T.
