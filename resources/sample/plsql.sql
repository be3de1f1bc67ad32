-- Monthly invoice run: bills every active customer, applies discounts and
-- writes a summary line per region.  Sample code for the flowchart view.
DECLARE
  CURSOR c_customers IS
    SELECT id, region, tier, balance
      FROM customers
     WHERE active = 'Y'
     ORDER BY region, id;
  v_total      NUMBER := 0;
  v_discount   NUMBER;
  v_lines      PLS_INTEGER := 0;
  v_region     customers.region%TYPE := NULL;
  v_retries    PLS_INTEGER;
  v_amount     NUMBER;
  e_locked     EXCEPTION;
  PRAGMA EXCEPTION_INIT(e_locked, -54);
BEGIN
  DBMS_OUTPUT.PUT_LINE('invoice run started');

  FOR cust IN c_customers LOOP
    IF v_region IS NULL OR v_region <> cust.region THEN
      IF v_region IS NOT NULL THEN
        DBMS_OUTPUT.PUT_LINE(v_region || ': ' || v_total);
      END IF;
      v_region := cust.region;
      v_total := 0;
    END IF;

    CASE cust.tier
      WHEN 'GOLD' THEN
        v_discount := 0.10;
      WHEN 'SILVER' THEN
        v_discount := 0.05;
      ELSE
        v_discount := 0;
    END CASE;

    IF cust.balance < 0 THEN
      DBMS_OUTPUT.PUT_LINE('credit for ' || cust.id);
      GOTO next_customer;
    ELSIF cust.balance = 0 THEN
      v_amount := 0;
    ELSE
      v_amount := cust.balance * (1 - v_discount);
    END IF;

    v_retries := 0;
    LOOP
      BEGIN
        INSERT INTO invoices (customer_id, amount, created)
        VALUES (cust.id, v_amount, SYSDATE);
        EXIT;
      EXCEPTION
        WHEN e_locked THEN
          v_retries := v_retries + 1;
          DBMS_LOCK.SLEEP(1);
        WHEN DUP_VAL_ON_INDEX THEN
          UPDATE invoices
             SET amount = v_amount
           WHERE customer_id = cust.id
             AND TRUNC(created) = TRUNC(SYSDATE);
          EXIT;
      END;
      EXIT WHEN v_retries >= 3;
    END LOOP;

    v_total := v_total + v_amount;
    v_lines := v_lines + 1;
    <<next_customer>>
    NULL;
  END LOOP;

  IF v_region IS NOT NULL THEN
    DBMS_OUTPUT.PUT_LINE(v_region || ': ' || v_total);
  END IF;

  WHILE v_lines > 1000 LOOP
    DBMS_OUTPUT.PUT_LINE('large run, archiving');
    archive_invoices(p_batch => 1000);
    v_lines := v_lines - 1000;
  END LOOP;

  COMMIT;
  DBMS_OUTPUT.PUT_LINE('invoice run finished: ' || v_lines || ' invoices');
EXCEPTION
  WHEN NO_DATA_FOUND THEN
    DBMS_OUTPUT.PUT_LINE('no active customers');
  WHEN OTHERS THEN
    ROLLBACK;
    DBMS_OUTPUT.PUT_LINE('invoice run failed: ' || SQLERRM);
    RAISE;
END;
/
