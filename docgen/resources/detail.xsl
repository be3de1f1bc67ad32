<?xml version="1.0" encoding="UTF-8"?>
<!-- The page of one package: its classes, then its interfaces, each with its
     relations, attributes and operations. The parameter names the package. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="html" encoding="UTF-8" indent="yes" doctype-system="about:legacy-compat"/>

  <xsl:param name="package_id">xmi_6</xsl:param>

  <xsl:key name="element" match="*[@xmi.id]" use="@xmi.id"/>

  <xsl:template match="/">
    <xsl:variable name="package" select="key('element', string($package_id))[self::Model_Management.Package]"/>
    <html>
      <head>
        <title>Package: <xsl:value-of select="$package/Foundation.Core.ModelElement.name"/></title>
        <link rel="stylesheet" type="text/css" href="styles.css"/>
      </head>
      <body class="body">
        <xsl:for-each select="$package">
          <table width="100%">
            <tr>
              <td><span class="p_name">Package: <xsl:value-of select="Foundation.Core.ModelElement.name"/></span></td>
              <td class="t_cell"><a href="p_{@xmi.id}_diagram.html">Diagram</a></td>
              <td class="t_cell"><a href="overview.html">Back to overview</a></td>
            </tr>
          </table>
          <p></p>
          <xsl:apply-templates select="Foundation.Core.Class[@xmi.id]">
            <xsl:sort select="Foundation.Core.ModelElement.name"/>
          </xsl:apply-templates>
          <xsl:apply-templates select="Foundation.Core.Interface[@xmi.id]">
            <xsl:sort select="Foundation.Core.ModelElement.name"/>
          </xsl:apply-templates>
        </xsl:for-each>
      </body>
    </html>
  </xsl:template>

  <xsl:template match="Foundation.Core.Class | Foundation.Core.Interface">
    <a id="{@xmi.id}"></a>
    <table width="500" cellspacing="1" cellpadding="2" border="0">
      <tr>
        <td class="ClassTableHeader" width="200"><b><xsl:value-of select="Foundation.Core.ModelElement.name"/></b></td>
        <td class="ClassTableHeader" width="150">
          <xsl:choose>
            <xsl:when test="self::Foundation.Core.Class">class</xsl:when>
            <xsl:otherwise>interface</xsl:otherwise>
          </xsl:choose>
        </td>
      </tr>
    </table>

    <xsl:call-template name="relation">
      <xsl:with-param name="label">Inherits from: </xsl:with-param>
      <xsl:with-param name="ids" select="key('element', Foundation.Core.GeneralizableElement.generalization/Foundation.Core.Generalization/@xmi.idref)/Foundation.Core.Generalization.parent/*/@xmi.idref"/>
    </xsl:call-template>
    <xsl:call-template name="relation">
      <xsl:with-param name="label">Implements: </xsl:with-param>
      <xsl:with-param name="ids" select="key('element', Foundation.Core.ModelElement.clientDependency/Foundation.Core.Abstraction/@xmi.idref)/Foundation.Core.Dependency.supplier/*/@xmi.idref"/>
    </xsl:call-template>
    <xsl:choose>
      <xsl:when test="self::Foundation.Core.Class">
        <xsl:call-template name="relation">
          <xsl:with-param name="label">Subclasses: </xsl:with-param>
          <xsl:with-param name="ids" select="key('element', Foundation.Core.GeneralizableElement.specialization/Foundation.Core.Generalization/@xmi.idref)/Foundation.Core.Generalization.child/*/@xmi.idref"/>
        </xsl:call-template>
      </xsl:when>
      <xsl:otherwise>
        <xsl:call-template name="relation">
          <xsl:with-param name="label">Implementing classes: </xsl:with-param>
          <xsl:with-param name="ids" select="key('element', Foundation.Core.ModelElement.supplierDependency/Foundation.Core.Abstraction/@xmi.idref)/Foundation.Core.Dependency.client/*/@xmi.idref"/>
        </xsl:call-template>
      </xsl:otherwise>
    </xsl:choose>

    <xsl:variable name="attributes" select="Foundation.Core.Classifier.feature/Foundation.Core.Attribute"/>
    <xsl:if test="$attributes">
      <b>Attributes</b>
      <table width="100%" cellpadding="3" cellspacing="0" border="1">
        <tr>
          <td class="tableheader">Name</td>
          <td class="tableheader">Type</td>
          <td class="tableheader">Visibility</td>
        </tr>
        <xsl:for-each select="$attributes">
          <xsl:sort select="Foundation.Core.ModelElement.visibility/@xmi.value"/>
          <tr>
            <td class="t_cell"><xsl:value-of select="Foundation.Core.ModelElement.name"/></td>
            <td class="t_cell">
              <xsl:call-template name="linked">
                <xsl:with-param name="id" select="Foundation.Core.StructuralFeature.type/*/@xmi.idref"/>
              </xsl:call-template>
              <xsl:text>&#160;</xsl:text>
            </td>
            <td class="t_cell"><xsl:value-of select="Foundation.Core.ModelElement.visibility/@xmi.value"/></td>
          </tr>
        </xsl:for-each>
      </table>
    </xsl:if>

    <xsl:variable name="operations" select="Foundation.Core.Classifier.feature/Foundation.Core.Operation"/>
    <xsl:if test="$operations">
      <b>Operations</b>
      <table width="100%" cellpadding="3" cellspacing="0" border="1">
        <tr>
          <td class="tableheader">Name</td>
          <td class="tableheader">Parameters</td>
          <td class="tableheader">Returns</td>
          <td class="tableheader">Visibility</td>
        </tr>
        <xsl:for-each select="$operations">
          <xsl:sort select="Foundation.Core.ModelElement.visibility/@xmi.value"/>
          <xsl:variable name="parameters" select="Foundation.Core.BehavioralFeature.parameter/Foundation.Core.Parameter
              [not(Foundation.Core.Parameter.kind/@xmi.value = 'return')]"/>
          <tr>
            <td class="t_cell"><xsl:value-of select="Foundation.Core.ModelElement.name"/></td>
            <td class="t_cell">
              <xsl:if test="$parameters">
                <table cellpadding="2" cellspacing="1" border="0">
                  <xsl:for-each select="$parameters">
                    <tr>
                      <td class="t_cell">
                        <xsl:call-template name="linked">
                          <xsl:with-param name="id" select="Foundation.Core.Parameter.type/*/@xmi.idref"/>
                        </xsl:call-template>
                      </td>
                      <td class="t_cell"><xsl:value-of select="Foundation.Core.ModelElement.name"/></td>
                    </tr>
                  </xsl:for-each>
                </table>
              </xsl:if>
              <xsl:text>&#160;</xsl:text>
            </td>
            <td class="t_cell">
              <xsl:variable name="returns" select="Foundation.Core.BehavioralFeature.parameter/Foundation.Core.Parameter
                  [Foundation.Core.Parameter.kind/@xmi.value = 'return']/Foundation.Core.Parameter.type/*/@xmi.idref"/>
              <xsl:if test="$returns">
                <xsl:call-template name="linked">
                  <xsl:with-param name="id" select="$returns"/>
                </xsl:call-template>
              </xsl:if>
              <xsl:text>&#160;</xsl:text>
            </td>
            <td class="t_cell"><xsl:value-of select="Foundation.Core.ModelElement.visibility/@xmi.value"/></td>
          </tr>
        </xsl:for-each>
      </table>
    </xsl:if>
    <br/>
    <br/>
  </xsl:template>

  <!-- A line of related classifiers, written only when there are any. -->
  <xsl:template name="relation">
    <xsl:param name="label"/>
    <xsl:param name="ids"/>
    <xsl:if test="$ids">
      <xsl:value-of select="$label"/>
      <xsl:for-each select="$ids">
        <xsl:if test="position() &gt; 1">
          <xsl:text>,  </xsl:text>
        </xsl:if>
        <xsl:call-template name="linked">
          <xsl:with-param name="id" select="."/>
        </xsl:call-template>
      </xsl:for-each>
      <br/>
    </xsl:if>
  </xsl:template>

  <!-- A classifier's name, linked to its place on its package's page. Types
       that no source defines (the unknown package) and data types, which have
       no place on a page, show their name alone. -->
  <xsl:template name="linked">
    <xsl:param name="id"/>
    <xsl:for-each select="key('element', string($id))">
      <xsl:choose>
        <xsl:when test="string(../Foundation.Core.ModelElement.name) = '((Unknown))' or self::Foundation.Core.DataType">
          <xsl:value-of select="Foundation.Core.ModelElement.name"/>
        </xsl:when>
        <xsl:otherwise>
          <a href="p_{../@xmi.id}.html#{@xmi.id}"><xsl:value-of select="Foundation.Core.ModelElement.name"/></a>
        </xsl:otherwise>
      </xsl:choose>
    </xsl:for-each>
  </xsl:template>
</xsl:stylesheet>
