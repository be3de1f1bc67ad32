<?xml version="1.0" encoding="UTF-8"?>
<!-- The overview page: one row per documented package, sorted by name. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="html" encoding="UTF-8" indent="yes" doctype-system="about:legacy-compat"/>

  <xsl:template match="/">
    <html>
      <head>
        <title>Package overview</title>
        <link rel="stylesheet" type="text/css" href="styles.css"/>
      </head>
      <body class="body">
        <h1 class="head">Package overview</h1>
        <a href="p_overview_diagram.html">Diagram</a>
        <br/>
        <br/>
        <table width="100%" cellpadding="3" cellspacing="2" border="1">
          <tr>
            <td class="ClassTableHeader">Package name</td>
            <td class="ClassTableHeader"></td>
          </tr>
          <!-- Packages that hold packages have no page of their own; the
               unknown package and unnamed ones are left out. -->
          <xsl:for-each select="//Model_Management.Package[@xmi.id]
              [not(Model_Management.Package)]
              [string(Foundation.Core.ModelElement.name) != '']
              [string(Foundation.Core.ModelElement.name) != '((Unknown))']">
            <xsl:sort select="Foundation.Core.ModelElement.name"/>
            <tr>
              <td class="t_cell">
                <a href="p_{@xmi.id}.html"><xsl:value-of select="Foundation.Core.ModelElement.name"/></a>
              </td>
              <td class="t_cell">
                <a href="p_{@xmi.id}_diagram.html">Diagram</a>
              </td>
            </tr>
          </xsl:for-each>
        </table>
      </body>
    </html>
  </xsl:template>
</xsl:stylesheet>
