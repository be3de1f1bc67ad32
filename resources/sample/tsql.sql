-- usp_ProcessOrderQueue: takes pending orders from the queue, reserves stock
-- for each line and marks the order shipped or back-ordered.
-- Sample code for the flowchart view.
CREATE PROCEDURE dbo.usp_ProcessOrderQueue
    @BatchSize INT = 50,
    @DryRun BIT = 0
AS
BEGIN
    SET NOCOUNT ON

    DECLARE @OrderId INT, @LineId INT, @ProductId INT
    DECLARE @Wanted INT, @OnHand INT, @Processed INT, @Failed INT
    SET @Processed = 0
    SET @Failed = 0

    IF @BatchSize <= 0 OR @BatchSize > 1000
    BEGIN
        RAISERROR('batch size must be between 1 and 1000', 16, 1)
        RETURN -1
    END

    WHILE @Processed < @BatchSize
    BEGIN
        SELECT TOP 1 @OrderId = OrderId
          FROM dbo.OrderQueue WITH (UPDLOCK, READPAST)
         WHERE Status = 'P'
         ORDER BY Priority DESC, Created

        IF @@ROWCOUNT = 0
            BREAK

        BEGIN TRANSACTION

        DECLARE line_cursor CURSOR LOCAL FAST_FORWARD FOR
            SELECT LineId, ProductId, Quantity
              FROM dbo.OrderLine
             WHERE OrderId = @OrderId

        OPEN line_cursor
        FETCH NEXT FROM line_cursor INTO @LineId, @ProductId, @Wanted

        WHILE @@FETCH_STATUS = 0
        BEGIN
            SELECT @OnHand = OnHand FROM dbo.Stock WHERE ProductId = @ProductId

            IF @OnHand IS NULL
            BEGIN
                PRINT 'unknown product ' + CAST(@ProductId AS VARCHAR(12))
                GOTO order_failed
            END

            IF @OnHand >= @Wanted
                UPDATE dbo.Stock SET OnHand = OnHand - @Wanted WHERE ProductId = @ProductId
            ELSE
            BEGIN
                INSERT INTO dbo.BackOrder (OrderId, LineId, Missing)
                VALUES (@OrderId, @LineId, @Wanted - @OnHand)
                UPDATE dbo.Stock SET OnHand = 0 WHERE ProductId = @ProductId
            END

            FETCH NEXT FROM line_cursor INTO @LineId, @ProductId, @Wanted
        END

        CLOSE line_cursor
        DEALLOCATE line_cursor

        UPDATE dbo.OrderQueue
           SET Status = CASE WHEN EXISTS (SELECT 1 FROM dbo.BackOrder WHERE OrderId = @OrderId)
                             THEN 'B' ELSE 'S' END,
               Finished = GETDATE()
         WHERE OrderId = @OrderId

        IF @DryRun = 1
            ROLLBACK TRANSACTION
        ELSE
            COMMIT TRANSACTION

        SET @Processed = @Processed + 1
        CONTINUE

order_failed:
        ROLLBACK TRANSACTION
        UPDATE dbo.OrderQueue SET Status = 'E' WHERE OrderId = @OrderId
        SET @Failed = @Failed + 1
        SET @Processed = @Processed + 1
    END

    PRINT 'processed ' + CAST(@Processed AS VARCHAR(12)) + ', failed ' + CAST(@Failed AS VARCHAR(12))
    RETURN @Failed
END
GO
