C     Sample program for Quillpad: fixed-format Fortran (FORTRAN 77).
C     Payroll for a small workshop: makes up the hours of each worker,
C     computes the pay with overtime and tax bands, and prints a summary
C     with the best and worst paid workers.
C
      PROGRAM PAYROL
      IMPLICIT NONE
      INTEGER NWORK, NWEEK
      PARAMETER (NWORK = 8, NWEEK = 4)
      INTEGER HOURS(NWORK, NWEEK), BAND(NWORK)
      REAL RATE(NWORK), PAY(NWORK), TAX(NWORK)
      REAL GROSS, NET, TOTAL, BEST, WORST, EXTRA
      INTEGER I, J, K, IBEST, IWORST, NLATE, ISEED, KIND
      LOGICAL DONE
*
*     Fill the table of hours with a simple generator.
*
      ISEED = 13
      DO 20 I = 1, NWORK
         RATE(I) = 11.5 + 0.75 * REAL(I)
         DO 10 J = 1, NWEEK
            ISEED = MOD(ISEED * 29 + 7, 97)
            HOURS(I, J) = 30 + MOD(ISEED, 25)
   10    CONTINUE
   20 CONTINUE
C
C     Gross pay: hours above 40 a week count one and a half times.
C
      TOTAL = 0.0
      DO 40 I = 1, NWORK
         GROSS = 0.0
         DO 30 J = 1, NWEEK
            IF (HOURS(I, J) .LE. 40) THEN
               GROSS = GROSS + RATE(I) * REAL(HOURS(I, J))
            ELSE
               EXTRA = REAL(HOURS(I, J) - 40)
               GROSS = GROSS + RATE(I) * 40.0
     &               + 1.5 * RATE(I) * EXTRA
            END IF
   30    CONTINUE
         PAY(I) = GROSS
         TOTAL = TOTAL + GROSS
   40 CONTINUE
C
C     Tax bands: a computed GO TO picks the band's rate.
C
      DO 70 I = 1, NWORK
         BAND(I) = 1
         IF (PAY(I) .GT. 2000.0) BAND(I) = 2
         IF (PAY(I) .GT. 2600.0) BAND(I) = 3
         GO TO (50, 55, 60) BAND(I)
   50    TAX(I) = 0.10 * PAY(I)
         GO TO 65
   55    TAX(I) = 0.18 * PAY(I)
         GO TO 65
   60    TAX(I) = 0.25 * PAY(I)
   65    CONTINUE
         IF (TAX(I) .LT. 0.0) STOP 'NEGATIVE TAX'
   70 CONTINUE
C
C     Best and worst paid workers.
C
      IBEST = 1
      IWORST = 1
      BEST = PAY(1)
      WORST = PAY(1)
      DO 80 I = 2, NWORK
         IF (PAY(I) .GT. BEST) THEN
            BEST = PAY(I)
            IBEST = I
         ELSE IF (PAY(I) .LT. WORST) THEN
            WORST = PAY(I)
            IWORST = I
         ENDIF
   80 CONTINUE
C
C     Count the weeks with more than 50 hours; stop looking after 3.
C
      NLATE = 0
      DONE = .FALSE.
      I = 0
      DO WHILE (.NOT. DONE)
         I = I + 1
         DO 90 J = 1, NWEEK
            IF (HOURS(I, J) .GT. 50) NLATE = NLATE + 1
   90    CONTINUE
         IF (NLATE .GE. 3 .OR. I .EQ. NWORK) DONE = .TRUE.
      END DO
C
C     The sign of the balance picks the closing line: arithmetic IF.
C
      NET = TOTAL
      DO 95 I = 1, NWORK
         NET = NET - TAX(I)
   95 CONTINUE
      IF (NET - 10000.0) 100, 110, 120
  100 WRITE (*, *) 'NET PAY BELOW BUDGET'
      GO TO 130
  110 WRITE (*, *) 'NET PAY ON BUDGET'
      GO TO 130
  120 WRITE (*, *) 'NET PAY ABOVE BUDGET'
  130 CONTINUE
C
C     Report.
C
      DO 150 I = 1, NWORK
         KIND = BAND(I)
         IF (I .EQ. IBEST) THEN
            WRITE (*, 900) I, PAY(I), TAX(I), 'BEST'
         ELSEIF (I .EQ. IWORST) THEN
            WRITE (*, 900) I, PAY(I), TAX(I), 'WORST'
         ELSE
            IF (KIND .EQ. 3) THEN
               WRITE (*, 900) I, PAY(I), TAX(I), 'TOP BAND'
            ELSE
               WRITE (*, 900) I, PAY(I), TAX(I), ' '
            ENDIF
         ENDIF
  150 CONTINUE
      K = 0
      DO
         K = K + 1
         IF (K .GT. NWEEK) EXIT
         WRITE (*, 910) K, HOURS(1, K)
      END DO
      WRITE (*, 920) TOTAL, NET, NLATE
  900 FORMAT (1X, I3, 2F10.2, 2X, A)
  910 FORMAT (1X, 'WEEK', I2, ':', I4, ' HOURS')
  920 FORMAT (1X, 'GROSS', F12.2, ' NET', F12.2, ' LATE WEEKS', I3)
      END
C
C     Rounds an amount to whole cents.
C
      REAL FUNCTION CENTS(AMOUNT)
      REAL AMOUNT
      CENTS = REAL(NINT(AMOUNT * 100.0)) / 100.0
      RETURN
      END
