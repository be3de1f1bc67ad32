// Quillpad sample: order booking scripts of a PowerBuilder window (PowerScript).
// ue_book books the open orders of the selected customer, reserves stock for
// each order line and writes an audit record; of_retry_lock and of_log help.

event ue_book();
long ll_customer, ll_row, ll_rows, ll_order, ll_stock, ll_qty
integer li_booked, li_failed, li_skipped, li_rc
string ls_status, ls_item, ls_message
boolean lb_partial
decimal{2} ldc_total
n_cst_audit lnv_audit

ll_customer = dw_customer.GetItemNumber(dw_customer.GetRow(), "customer_id")
IF IsNull(ll_customer) OR ll_customer <= 0 THEN
	MessageBox("Booking", "Please select a customer first.")
	RETURN
END IF

ll_rows = dw_orders.Retrieve(ll_customer)
IF ll_rows < 0 THEN
	MessageBox("Booking", "The orders could not be read.", StopSign!)
	RETURN
ELSEIF ll_rows = 0 THEN
	MessageBox("Booking", "This customer has no open orders.")
	RETURN
END IF

lnv_audit = CREATE n_cst_audit
SetPointer(HourGlass!)

FOR ll_row = 1 TO ll_rows
	ls_status = dw_orders.GetItemString(ll_row, "status")
	ll_order = dw_orders.GetItemNumber(ll_row, "order_id")

	// Orders that are on hold or already booked are left alone
	CHOOSE CASE ls_status
		CASE "H", "X"
			li_skipped ++
			CONTINUE
		CASE "B"
			CONTINUE
		CASE "N", "P"
			lb_partial = (ls_status = "P")
		CASE ELSE
			of_log("Order " + String(ll_order) + " has an unknown status " + ls_status)
			li_failed ++
			CONTINUE
	END CHOOSE

	ls_item = dw_orders.GetItemString(ll_row, "item_no")
	ll_qty = dw_orders.GetItemNumber(ll_row, "quantity")
	IF ll_qty <= 0 THEN CONTINUE

	SELECT on_hand INTO :ll_stock
		FROM stock
		WHERE item_no = :ls_item
		USING SQLCA;
	IF SQLCA.SQLCode <> 0 THEN
		of_log("Item " + ls_item + " not found for order " + String(ll_order))
		li_failed ++
		CONTINUE
	END IF

	IF ll_stock < ll_qty THEN
		IF lb_partial AND ll_stock > 0 THEN ll_qty = ll_stock ELSE ll_qty = 0
	END IF
	IF ll_qty = 0 THEN
		li_skipped ++
		CONTINUE
	END IF

	li_rc = of_retry_lock(ls_item)
	IF li_rc < 0 THEN
		of_log("Stock row of " + ls_item + " stays locked; booking stopped")
		EXIT
	END IF

	TRY
		UPDATE stock SET on_hand = on_hand - :ll_qty
			WHERE item_no = :ls_item
			USING SQLCA;
		IF SQLCA.SQLCode <> 0 THEN
			ROLLBACK USING SQLCA;
			li_failed ++
			CONTINUE
		END IF
		dw_orders.SetItem(ll_row, "status", "B")
		dw_orders.SetItem(ll_row, "booked_qty", ll_qty)
		lnv_audit.of_add(ll_order, ls_item, ll_qty)
		ldc_total = ldc_total + ll_qty * dw_orders.GetItemDecimal(ll_row, "price")
		li_booked ++
	CATCH (DWRuntimeError lre_dw)
		of_log("Order window error: " + lre_dw.GetMessage())
		ROLLBACK USING SQLCA;
		li_failed ++
	CATCH (RuntimeError lre_any)
		of_log("Booking error: " + lre_any.GetMessage())
		ROLLBACK USING SQLCA;
		EXIT
	END TRY
NEXT

IF dw_orders.Update() = 1 THEN
	COMMIT USING SQLCA;
	lnv_audit.of_save()
ELSE
	ROLLBACK USING SQLCA;
	of_log("The booked orders could not be saved")
END IF
DESTROY lnv_audit

ls_message = String(li_booked) + " orders booked, " + &
	String(li_skipped) + " skipped, " + String(li_failed) + " failed.~r~n" + &
	"Total value: " + String(ldc_total, "#,##0.00")
MessageBox("Booking", ls_message)
SetPointer(Arrow!)
end event

public function integer of_retry_lock (string as_item);
// Locks the stock row of an item, waiting a little between attempts.
integer li_try
long ll_dummy

li_try = 0
DO
	li_try ++
	SELECT item_no INTO :ll_dummy FROM stock
		WHERE item_no = :as_item
		FOR UPDATE NOWAIT
		USING SQLCA;
	IF SQLCA.SQLCode = 0 THEN RETURN li_try
	IF SQLCA.SQLDBCode <> 54 THEN GOTO failed
	Yield()
	Sleep(1)
LOOP UNTIL li_try >= 5

failed:
of_log("Lock on " + as_item + " failed: " + SQLCA.SQLErrText)
RETURN -1
end function

public subroutine of_log (string as_text);
// Appends one line to the booking log; on a full disk the window closes.
integer li_file
long ll_written

li_file = FileOpen("booking.log", LineMode!, Write!, LockWrite!, Append!)
DO WHILE li_file = -1
	IF MessageBox("Log", "The log file is in use. Try again?", Question!, YesNo!) = 2 THEN
		RETURN
	END IF
	li_file = FileOpen("booking.log", LineMode!, Write!, LockWrite!, Append!)
LOOP

ll_written = FileWrite(li_file, String(Now(), "yyyy-mm-dd hh:mm:ss") + "  " + as_text)
FileClose(li_file)
IF ll_written < 0 THEN
	MessageBox("Log", "The disk is full; the window closes.", StopSign!)
	Close(w_orders)
	HALT CLOSE
END IF
end subroutine
