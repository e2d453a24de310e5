{ Compiles the help file: help_compile PROJECT.hhp OUTPUT.chm

  The HTML Help compiler of the Free Pascal utilities (chmcmd) stores each
  page of the context map under the full path of the project's folder on the
  building machine, so that HTML Help finds no page for a topic id.  This
  compiles the same project with the same library (Debian's fp-units-misc)
  and maps each topic id to the page's name inside the file, as HTML Help
  expects.  The contents and index files that the project names go into the
  file beside the pages, and its system record names them, so that the
  viewer fills its Contents and Index tabs.  Every page, warning or error
  aside, must exist (the contents and index files too): a missing page or
  a failed write ends with status 1 and leaves OUTPUT as it was; the file is
  written beside OUTPUT and renamed over it only when it is whole. }
program help_compile;

{$mode objfpc}{$H+}

uses
  // The contents and index files are read as HTML, whose reader converts
  // text through the wide-string manager.
  {$ifdef unix} cwstring, {$endif}
  Classes, SysUtils, chmfilewriter, chmwriter;

type
  THelpProject = class(TChmProject)
  public
    procedure WriteChm(AOutStream: TStream); override;
  end;

var
  Failed: Boolean = False;

procedure Report(Project: TChmProject; ErrorKind: TChmProjectErrorKind; Msg: String; DetailLevel: Integer = 0);
begin
  if ErrorKind in [chmerror, chmwarning] then
  begin
    WriteLn(StdErr, 'help_compile: ', ChmErrorKindText[ErrorKind], ': ', Msg);
    Failed := True;
  end;
end;

procedure THelpProject.WriteChm(AOutStream: TStream);
var
  Writer: TChmWriter;
  Node: TChmContextNode;
  I: Integer;
begin
  LoadSitemaps;
  Writer := TChmWriter.Create(AOutStream, False);
  try
    Writer.OnGetFileData := @GetData;
    Writer.OnLastFile := @LastFileAdded;
    Writer.FilesToCompress.AddStrings(Files);
    Writer.FilesToCompress.AddStrings(OtherFiles);
    Writer.DefaultPage := DefaultPage;
    Writer.Title := Title;
    Writer.DefaultFont := DefaultFont;
    Writer.FullTextSearch := MakeSearchable;
    Writer.HasBinaryTOC := MakeBinaryTOC;
    Writer.HasBinaryIndex := MakeBinaryIndex;
    Writer.IndexName := IndexFileName;
    Writer.TocName := TableOfContentsFileName;
    Writer.ReadmeMessage := ReadmeMessage;
    Writer.DefaultWindow := DefaultWindow;
    Writer.LocaleID := LocaleID;
    if Windows.Count > 0 then
      Writer.Windows := Windows;
    for I := 0 to Files.Count - 1 do
    begin
      if not FileExists(ProjectDir + Files[I]) then
        Error(chmerror, 'page ' + Files[I] + ' does not exist');
      Node := TChmContextNode(Files.Objects[I]);
      if Assigned(Node) and (Node.ContextNumber <> 0) then
        Writer.AddContext(Node.ContextNumber, Files[I]);
    end;
    if not Failed then
      Writer.Execute;
  finally
    Writer.Free;
  end;
end;

var
  Project: THelpProject;
  Output, Partial: String;
  Stream: TFileStream;
begin
  if ParamCount <> 2 then
  begin
    WriteLn(StdErr, 'usage: help_compile PROJECT.hhp OUTPUT.chm');
    Halt(2);
  end;
  Output := ParamStr(2);
  Partial := Output + '.partial';
  Project := THelpProject.Create;
  try
    Project.OnError := @Report;
    try
      Project.LoadFromhhp(ParamStr(1), False);
      Stream := TFileStream.Create(Partial, fmCreate);
      try
        Project.WriteChm(Stream);
      finally
        Stream.Free;
      end;
    except
      on E: Exception do
      begin
        WriteLn(StdErr, 'help_compile: ', E.Message);
        Failed := True;
      end;
    end;
    if Failed or not RenameFile(Partial, Output) then
    begin
      DeleteFile(Partial);
      WriteLn(StdErr, 'help_compile: ', Output, ' not written');
      Halt(1);
    end;
  finally
    Project.Free;
  end;
end.
